// Three pieces of the kit the channel browser asked for: the search field on a navigation bar,
// sideways rows that rest on a card's edge, and room below a collection's last row.
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/DiffableDataSource.h"
#include "platform/ui/controls/SearchField.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Theme.h"

#include "tests/platform/ui/KitTestSupport.h"
#include "tests/support/Contrast.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace ui;

namespace {

class SearchFieldTest : public uitest::KitTest {};

TEST_F(SearchFieldTest, SitsUnderTheTitleFocusesOnCtrlFAndEscapeCancels)
{
    auto* screen = new ViewController;
    screen->setTitle("Channels");
    auto* navigation = new NavigationController(screen);
    navigation->setPrefersLargeTitles(true);
    Window window(navigation);
    window.resize(800, 600);
    window.show();
    uitest::settle();
    const int barBefore = navigation->navigationBar()->height();

    SearchField field;
    QSignalSpy cancelled(&field, &SearchField::cancelled);
    screen->navigationItem()->setSearchField(&field);
    uitest::settle();
    EXPECT_EQ(navigation->navigationBar()->height(), barBefore + NavigationBar::searchRowHeight);
    EXPECT_TRUE(field.isVisible());
    EXPECT_GE(field.geometry().top(), NavigationBar::inlineHeight + NavigationBar::largeTitleHeight);
    EXPECT_EQ(screen->geometry().top(), 0) << "the content starts below the taller bar";
    EXPECT_EQ(screen->mapTo(navigation, QPoint(0, 0)).y(), navigation->navigationBar()->height());

    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }, 10000));
    QTest::keyClicks(&field, "news");
    EXPECT_EQ(field.text(), "news");
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(navigation->topViewController(), screen) << "Esc in the field does not go back";

    screen->navigationItem()->setSearchField(nullptr);
    uitest::settle();
    EXPECT_EQ(navigation->navigationBar()->height(), barBefore);
}

// The magnifier is drawn in the appearance that shows, whether the field was made in it or the
// appearance changed while the field was open: on the field's own fill it stands out in both.
TEST_F(SearchFieldTest, TheMagnifierStandsOutInLightAndDarkAndAfterASwitch)
{
    const struct {
        Appearance made;
        Appearance shown;
    } table[] = {{Appearance::Light, Appearance::Light},
                 {Appearance::Dark, Appearance::Dark},
                 {Appearance::Light, Appearance::Dark},
                 {Appearance::Dark, Appearance::Light}};
    for (const auto& row : table) {
        Theme::shared().setAppearance(row.made);
        Theme::shared().applyToApplication();
        QWidget bar;
        bar.setAutoFillBackground(true);
        bar.resize(360, 50);
        auto* field = new SearchField(&bar);
        field->setGeometry(10, 8, 340, 34);
        bar.show();
        uitest::settle();
        Theme::shared().setAppearance(row.shown);
        Theme::shared().applyToApplication();
        uitest::settle();
        QToolButton* magnifier = nullptr;
        for (QToolButton* button : field->findChildren<QToolButton*>())
            if (button->isVisible() && button->geometry().center().x() < field->width() / 2)
                magnifier = button;
        ASSERT_NE(magnifier, nullptr);
        const QImage shown = Screenshot::grab(&bar);
        const QRect area = magnifier->geometry().translated(field->pos());
        const auto contrast = testsupport::inkContrast(shown, area);
        EXPECT_GE(contrast.ratio, 3.0) << int(row.made) << "->" << int(row.shown) << " ink " << contrast.ink.name().toStdString()
                                       << " on " << contrast.backdrop.name().toStdString();
        if (row.made != row.shown)
            Screenshot::save(shown, QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/search-field-switched-to-" +
                                        (row.shown == Appearance::Dark ? "dark.png" : "light.png"));
    }
    Theme::shared().setAppearance(Appearance::System);
    Theme::shared().applyToApplication();
}

// One sideways row of twelve 220-point cards 20 apart, then a tall grid.
class SnappingTest : public uitest::KitTest {
protected:
    void SetUp() override
    {
        view = std::make_unique<CollectionView>([](int section, const LayoutEnvironment& environment) {
            if (section == 0) {
                SectionLayout row;
                row.groupWidthMode = SectionLayout::GroupWidth::Absolute;
                row.groupWidth = 220;
                row.groupHeight = 80;
                row.interGroupSpacing = 20;
                row.contentInsets = {0, 20, 20, 20};
                row.orthogonalScrolling = SectionLayout::Scrolling::ContinuousGroupLeadingBoundary;
                return row;
            }
            return GridLayout::section(environment, 240, 0.8875, 12);
        });
        view->registerCell<HostingCell>();
        source = std::make_unique<DiffableDataSource<int, int>>(view.get(), [](CollectionView& v, IndexPath p, const int&) {
            return v.dequeueReusableCell<HostingCell>(p);
        });
        DiffableSnapshot<int, int> snapshot;
        snapshot.appendSections({0, 1});
        QList<int> cards, tiles;
        for (int i = 0; i < 12; ++i)
            cards << i;
        for (int i = 100; i < 140; ++i)
            tiles << i;
        snapshot.appendItems(cards, 0);
        snapshot.appendItems(tiles, 1);
        source->apply(snapshot);
        view->resize(1024, 700);
        view->show();
        uitest::settle();
    }
    std::unique_ptr<CollectionView> view;
    std::unique_ptr<DiffableDataSource<int, int>> source;
};

TEST_F(SnappingTest, ASidewaysRowRestsOnACardsEdge)
{
    const qreal rowEnd = 12 * 240 - 20 - (view->viewport()->width() - 40); // the last card's trailing edge in view
    const struct {
        qreal asked;
        qreal rests;
    } cases[] = {{0, 0}, {100, 0}, {130, 240}, {250, 240}, {600, 720}, {5000, rowEnd}};
    for (const auto& c : cases) {
        view->setSectionOffset(0, c.asked);
        EXPECT_DOUBLE_EQ(view->sectionOffset(0), c.rests) << c.asked;
    }
    // A wheel notch moves one card.
    view->setSectionOffset(0, 0);
    const QPoint overRow = view->visualRect({0, 1}).center();
    QWheelEvent wheel(overRow, view->viewport()->mapToGlobal(overRow), {}, QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_DOUBLE_EQ(view->sectionOffset(0), 240);
    EXPECT_EQ(view->visualRect({0, 1}).left(), 20) << "the second card now starts at the section's leading edge";
}

TEST_F(SnappingTest, ABottomInsetLeavesTheLastRowClearOfABarAbove)
{
    QScrollBar* bar = view->verticalScrollBar();
    const int before = bar->maximum();
    view->setContentInsets({0, 0, 44, 0});
    EXPECT_EQ(bar->maximum(), before + 44);
    bar->setValue(bar->maximum());
    view->layoutCells();
    const QRect last = view->visualRect({1, 39});
    EXPECT_EQ(view->viewport()->height() - last.bottom() - 1, 44);
}

} // namespace
