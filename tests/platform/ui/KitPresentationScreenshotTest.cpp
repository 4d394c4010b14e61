#include "KitTestSupport.h"

#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/controls/ProgressViews.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/presentation/PresentationHost.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace ui;

namespace {

const QString folder = QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots";

class ScreenshotTest : public ::testing::TestWithParam<Appearance> {
protected:
    void SetUp() override
    {
        Theme::shared().setAppearance(GetParam());
        Theme::shared().applyToApplication();
    }
    void TearDown() override
    {
        Theme::shared().setAppearance(Appearance::System);
        Theme::shared().applyToApplication();
    }
    QString name(const QString& what) const
    {
        return folder + "/kit-" + what + (GetParam() == Appearance::Dark ? "-dark.png" : "-light.png");
    }
    bool dark() const { return GetParam() == Appearance::Dark; }
    AnimationsDisabled still;
};

// A titled screen with a label in the middle, as the screen behind a presentation.
ViewController* titledScreen(const QString& title)
{
    auto* screen = new ViewController;
    screen->setTitle(title);
    auto* layout = new QVBoxLayout(screen);
    auto* label = new QLabel(title + " content");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return screen;
}

int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

TEST_P(ScreenshotTest, ControlsTakeTheKitsLook)
{
    auto* screen = new ViewController;
    auto* layout = new QVBoxLayout(screen);
    auto* picker = new Picker;
    picker->addOption("Daily", 1);
    picker->addOption("Weekly", 7);
    layout->addWidget(picker);
    auto* field = new TextField("Name");
    layout->addWidget(field);
    auto* plain = new QLineEdit;
    plain->setPlaceholderText("A plain field");
    layout->addWidget(plain);
    auto* row = new QHBoxLayout;
    row->addWidget(new Switch);
    auto* pill = new PillButton("Update");
    pill->setSymbol("arrow.clockwise");
    row->addWidget(pill);
    auto* disabled = new PillButton("Disabled");
    disabled->setEnabled(false);
    row->addWidget(disabled);
    layout->addLayout(row);
    auto* slider = new Slider;
    slider->setDoubleValue(0.4);
    layout->addWidget(slider);
    auto* progress = new LinearProgressView;
    progress->setProgress(0.6);
    layout->addWidget(progress, 1); // offered all the spare height
    auto* list = new QListWidget;
    for (int i = 0; i < 40; ++i)
        list->addItem(QString("Row %1").arg(i + 1));
    layout->addWidget(list, 2);
    Window window(screen);
    window.resize(390, 640);
    window.show();
    const QImage image = Screenshot::grab(&window);
    ASSERT_TRUE(Screenshot::save(image, name("controls")));

    EXPECT_EQ(progress->height(), LinearProgressView::barThickness);
    EXPECT_FALSE(picker->styleSheet().isEmpty());
    // The picker's arrow points down: the ink of its rows spans less and less from top to bottom.
    const QRect arrowBox(picker->mapTo(&window, QPoint(picker->width() - 28, 0)), QSize(28, picker->height()));
    const QColor fill = image.pixelColor(arrowBox.topLeft() + QPoint(2, picker->height() / 2));
    QList<int> spans;
    for (int y = arrowBox.top(); y <= arrowBox.bottom(); ++y) {
        int first = -1, last = -1;
        for (int x = arrowBox.left(); x <= arrowBox.right(); ++x)
            if (distance(image.pixelColor(x, y), fill) > 120) {
                first = first < 0 ? x : first;
                last = x;
            }
        if (first >= 0)
            spans << last - first + 1;
    }
    ASSERT_GE(spans.size(), 3) << "an arrow is drawn";
    EXPECT_GT(spans.first(), spans.last() + 2) << "pointing down, not a bar";
    EXPECT_FALSE(plain->styleSheet().isEmpty());
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_LE(bar->width(), 10);
    EXPECT_GE(pill->height(), pill->sizeHint().height());
    // The screen's background follows the appearance.
    EXPECT_EQ(image.pixelColor(2, 2).lightness() < 60, dark());
}

TEST_P(ScreenshotTest, SheetsAreOpaqueWithTheirOwnTitleAtBothDetents)
{
    for (int detent : {0, 1}) {
        auto* nav = new NavigationController(titledScreen("Library"));
        Window window(nav);
        window.resize(1000, 560);
        window.show();
        auto* sheetNav = new NavigationController(titledScreen("Details"));
        sheetNav->setSheetDetents({SheetDetent::medium(), SheetDetent::large()});
        nav->present(sheetNav, false);
        sheetNav->setSelectedDetent(detent);
        uitest::settle();
        const QImage image = Screenshot::grab(&window);
        ASSERT_TRUE(Screenshot::save(image, name(detent == 0 ? "sheet-medium" : "sheet-large")));

        const QRect sheet = sheetNav->geometry();
        EXPECT_EQ(sheet.height(), detent == 0 ? 275 : 550);
        EXPECT_EQ(sheetNav->navigationBar()->titleLabel()->text(), "Details");
        EXPECT_TRUE(sheetNav->navigationBar()->titleLabel()->isVisible());
        // Inside the sheet, below its bar, the sheet's own background: no dimming shows through.
        const QColor background = PresentationHost::sheetBackground();
        EXPECT_LT(distance(image.pixelColor(sheet.left() + 4, sheet.top() + 60), background), 12);
        EXPECT_LT(distance(image.pixelColor(sheet.right() - 4, sheet.bottom() - 4), background), 12);
        // Beside the sheet the screen behind is dimmed.
        EXPECT_GT(distance(image.pixelColor(4, sheet.bottom() - 4), background), 20);
    }
}

TEST_P(ScreenshotTest, AlertWithAFieldAndActionSheetShowEveryButtonWhole)
{
    {
        auto* root = titledScreen("Playlists");
        Window window(root);
        window.resize(700, 560);
        window.show();
        auto* alert = new AlertController("Rename", QString("Enter a new name for this playlist."));
        QLineEdit* field = alert->addTextField([](QLineEdit* f) { f->setText("News"); });
        alert->addAction({"Cancel", AlertController::Action::Role::Cancel, {}});
        alert->addAction({"Save", AlertController::Action::Role::Default, {}});
        root->present(alert, false);
        uitest::settle();
        const QImage image = Screenshot::grab(&window);
        ASSERT_TRUE(Screenshot::save(image, name("alert")));
        // The kit's field, on its soft fill with its own clear button.
        ASSERT_TRUE(qobject_cast<TextField*>(field));
        EXPECT_TRUE(static_cast<TextField*>(field)->clearAction()->isVisible());
        for (QPushButton* button : alert->buttons())
            EXPECT_GE(button->height(), button->sizeHint().height());
        EXPECT_GE(alert->height(), alert->heightForWidth(alert->width()));
    }
    {
        auto* root = titledScreen("Channels");
        Window window(root);
        window.resize(700, 560);
        window.show();
        auto* sheet = new AlertController("Sort by", std::nullopt, AlertController::Style::ActionSheet);
        for (const char* title : {"Name", "Number", "Recently played"})
            sheet->addAction({title, AlertController::Action::Role::Default, {}});
        sheet->addAction({"Delete", AlertController::Action::Role::Destructive, {}});
        sheet->addAction({"Cancel", AlertController::Action::Role::Cancel, {}});
        root->present(sheet, false);
        uitest::settle();
        const QImage image = Screenshot::grab(&window);
        ASSERT_TRUE(Screenshot::save(image, name("action-sheet")));
        ASSERT_EQ(sheet->buttons().size(), 5);
        for (QPushButton* button : sheet->buttons()) {
            EXPECT_GE(button->height(), button->sizeHint().height());
            EXPECT_LE(button->geometry().bottom(), sheet->height());
        }
        EXPECT_LT(sheet->height(), 560 * 0.6);
    }
}

TEST_P(ScreenshotTest, MenuShowsChecksAndDimmedItems)
{
    auto* root = titledScreen("Channels");
    Window window(root);
    window.resize(390, 400);
    window.show();
    Menu menu;
    MenuAction byName{"By name"};
    byName.image = "star";
    byName.state = MenuAction::State::On;
    MenuAction byNumber{"By number"};
    byNumber.image = "star";
    MenuAction unavailable{"Unavailable"};
    unavailable.disabled = true;
    MenuAction remove{"Delete"};
    remove.destructive = true;
    menu.children = {MenuElement(byName), MenuElement(byNumber), MenuElement(unavailable), MenuElement(remove)};
    MenuView* view = MenuView::popup(menu, window.mapToGlobal(QPoint(20, 20)), &window);
    uitest::settle();
    ASSERT_TRUE(view->isVisible());
    const QImage image = view->grab().toImage();
    ASSERT_TRUE(Screenshot::save(image, name("menu")));
    ASSERT_EQ(view->actions().size(), 4);
    // The disabled row's ink is dimmer than the enabled row's, in either appearance.
    auto ink = [&](QAction* action) {
        const QRect row = view->actionGeometry(action);
        int strongest = 0;
        const int bg = image.pixelColor(row.right() - 2, row.center().y()).lightness();
        for (int x = row.left() + 30; x < row.left() + 120; ++x)
            strongest = std::max(strongest, std::abs(image.pixelColor(x, row.center().y()).lightness() - bg));
        return strongest;
    };
    EXPECT_GT(ink(view->actions()[1]), ink(view->actions()[2]) + 40);
    EXPECT_GT(ink(view->actions()[2]), 30); // still readable
    view->close();
}

INSTANTIATE_TEST_SUITE_P(Appearances, ScreenshotTest, ::testing::Values(Appearance::Light, Appearance::Dark),
                         [](const auto& info) { return info.param == Appearance::Dark ? "Dark" : "Light"; });
