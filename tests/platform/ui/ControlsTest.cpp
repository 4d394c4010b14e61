#include "KitTestSupport.h"

#include "platform/ui/controls/Fields.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/controls/ProgressViews.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace ui;

TEST(ControlsTest, SliderMapsItsRealRange)
{
    Slider slider;
    slider.setRange(-10.0, 30.0);
    QSignalSpy changed(&slider, &Slider::doubleValueChanged);
    slider.setDoubleValue(20.0);
    EXPECT_NEAR(slider.doubleValue(), 20.0, 1e-3);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_NEAR(changed.last().at(0).toDouble(), 20.0, 1e-3);
    slider.setDoubleValue(99.0); // clamped
    EXPECT_NEAR(slider.doubleValue(), 30.0, 1e-3);
}

TEST(ControlsTest, PickerSelectsByValueAndFieldsTrim)
{
    Picker picker;
    picker.addOption("Daily", 10);
    picker.addOption("Weekly", 20);
    picker.addOption("Disabled", 0);
    EXPECT_TRUE(picker.selectValue(20));
    EXPECT_EQ(picker.currentText(), "Weekly");
    EXPECT_FALSE(picker.selectValue(99));
    EXPECT_EQ(picker.selectedValue(), 20);
    TextField field("URL");
    field.setText("  http://example.invalid/list.m3u \n");
    EXPECT_EQ(field.trimmedText(), "http://example.invalid/list.m3u");
    EXPECT_EQ(field.placeholderText(), "URL");
}

TEST(ControlsTest, AFieldsClearButtonShowsWithTextAndClearsAsAnEdit)
{
    TextField field("Search");
    QSignalSpy edits(&field, &QLineEdit::textEdited);
    EXPECT_FALSE(field.clearAction()->isVisible());
    field.setText("news");
    EXPECT_TRUE(field.clearAction()->isVisible());
    field.clearAction()->trigger();
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_FALSE(field.clearAction()->isVisible());
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toString(), QString());
    // Nothing to clear: no edit.
    field.clearAction()->trigger();
    EXPECT_EQ(edits.count(), 1);
    // The field draws its own fill: the kit's line-edit style sheet never reaches it.
    Theme::shared().applyToApplication();
    field.show();
    uitest::settle();
    EXPECT_TRUE(field.styleSheet().isEmpty());
}

TEST(ControlsTest, FormRowsActAndShowTextsPlainly)
{
    FormView form;
    form.resize(400, 500);
    FormSection* section = form.addSection("<b>Header</b>", "Footer");
    int pressed = 0;
    QWidget* row = section->addButtonRow("Delete", [&] { ++pressed; }, true);
    section->addRow("Plain", new QLabel("value"));
    form.show();
    uitest::settle();
    EXPECT_EQ(section->rowCount(), 2);
    EXPECT_EQ(section->headerLabel()->textFormat(), Qt::PlainText);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_EQ(pressed, 1);
}

TEST(ControlsTest, ProgressIsClamped)
{
    LinearProgressView line;
    line.setProgress(1.7);
    EXPECT_DOUBLE_EQ(line.progress(), 1.0);
    CircularProgressView ring;
    ring.setProgress(-0.2);
    EXPECT_DOUBLE_EQ(ring.progress(), 0.0);
}
