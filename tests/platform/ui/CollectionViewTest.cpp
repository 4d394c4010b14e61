#include "CollectionTestViews.h"
#include "KitTestSupport.h"

#include "platform/ui/collection/DiffableDataSource.h"
#include "platform/ui/collection/NextPageTrigger.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace ui;
using uitest::OtherCell;
using uitest::TextCell;

namespace {

using Source = DiffableDataSource<QString, int>;
using Snapshot = Source::Snapshot;

struct Fixture {
    CollectionView view;
    std::unique_ptr<Source> source;
    QList<CollectionUpdate> updates;

    explicit Fixture(CollectionLayout::SectionProvider provider = {})
        : view(provider ? provider : [](int, const LayoutEnvironment& env) { return GridLayout::section(env, 100, 1.0, 0); })
    {
        view.registerCell<TextCell>();
        view.resize(400, 300);
        source = std::make_unique<Source>(&view, [](CollectionView& v, IndexPath path, const int& item) {
            auto* cell = v.dequeueReusableCell<TextCell>(path);
            cell->label->setText(QString::number(item));
            ++cell->configured;
            return cell;
        });
        QObject::connect(&view, &CollectionView::batchUpdatesApplied, [this](const CollectionUpdate& u) { updates.append(u); });
        view.show();
    }
};

Snapshot make(const QList<QPair<QString, QList<int>>>& sections)
{
    Snapshot s;
    for (const auto& [name, items] : sections) {
        s.appendSections({name});
        s.appendItems(items, name);
    }
    return s;
}

} // namespace

TEST(DiffTest, SnapshotChangesReachTheViewAsMinimalUpdates)
{
    Fixture f;
    f.source->apply(make({{"a", {1, 2, 3, 4}}, {"b", {5, 6}}}));
    ASSERT_EQ(f.updates.size(), 1);
    EXPECT_EQ(f.updates[0].insertedSections, QList<int>({0, 1}));

    // A filter: only deletions.
    f.source->apply(make({{"a", {1, 3}}, {"b", {6}}}));
    const CollectionUpdate& filtered = f.updates.last();
    EXPECT_EQ(filtered.deletedItems, (QList<IndexPath>{{0, 1}, {0, 3}, {1, 0}}));
    EXPECT_TRUE(filtered.insertedItems.isEmpty());
    EXPECT_TRUE(filtered.movedItems.isEmpty());

    // One item to the front: one move, not a delete and an insert.
    f.source->apply(make({{"a", {3, 1}}, {"b", {6}}}));
    const CollectionUpdate& moved = f.updates.last();
    ASSERT_EQ(moved.movedItems.size(), 1);
    EXPECT_TRUE(moved.movedItems[0] == qMakePair(IndexPath{0, 1}, IndexPath{0, 0}) ||
                moved.movedItems[0] == qMakePair(IndexPath{0, 0}, IndexPath{0, 1}));
    EXPECT_TRUE(moved.deletedItems.isEmpty() && moved.insertedItems.isEmpty());

    // Across sections, a new section, and a reload of a kept item.
    Snapshot next = make({{"c", {9}}, {"a", {1}}, {"b", {6, 3}}});
    next.reloadItems({6});
    f.source->apply(next);
    const CollectionUpdate& mixed = f.updates.last();
    EXPECT_EQ(mixed.insertedSections, QList<int>({0}));
    EXPECT_EQ(mixed.insertedItems, (QList<IndexPath>{{0, 0}}));
    EXPECT_EQ(mixed.movedItems, (QList<QPair<IndexPath, IndexPath>>{{IndexPath{0, 0}, IndexPath{2, 1}}}));
    EXPECT_EQ(mixed.reloadedItems, (QList<IndexPath>{{2, 0}}));
    EXPECT_EQ(mixed.newIndexPath(IndexPath{0, 1}), (IndexPath{1, 0}));

    // Sections swapped: one section move; a deleted section takes its items.
    f.source->apply(make({{"b", {6, 3}}, {"a", {1}}}));
    const CollectionUpdate& swapped = f.updates.last();
    EXPECT_EQ(swapped.deletedSections, QList<int>({0}));
    EXPECT_EQ(swapped.movedSections.size(), 1);
    EXPECT_TRUE(swapped.deletedItems.isEmpty());

    // The same snapshot again changes nothing.
    f.source->apply(f.source->snapshot());
    EXPECT_TRUE(f.updates.last().isEmpty());
    EXPECT_EQ(f.source->itemIdentifier({0, 1}), 3);
    EXPECT_EQ(f.source->indexPath(1), (IndexPath{1, 0}));
}

TEST(DiffTest, LongestRunKeepsOrder)
{
    const auto kept = diffing::longestIncreasing({3, 0, 1, 2, 5, 4});
    EXPECT_EQ(std::count(kept.begin(), kept.end(), true), 4); // 0 1 2 and one of 5 or 4
    EXPECT_FALSE(kept[0]);
    EXPECT_TRUE(kept[1] && kept[2] && kept[3]);
    EXPECT_NE(kept[4], kept[5]);
    EXPECT_TRUE(diffing::longestIncreasing({}).empty());
}

TEST(DiffTest, CellsFollowTheirItemsAndReconfigureInPlace)
{
    Fixture f;
    f.source->apply(make({{"a", {1, 2, 3}}}));
    auto* cellOf2 = qobject_cast<TextCell*>(f.view.cellForItem({0, 1}));
    ASSERT_NE(cellOf2, nullptr);
    f.source->apply(make({{"a", {2, 3}}})); // 1 deleted: the cell of 2 moves to item 0
    EXPECT_EQ(f.view.cellForItem({0, 0}), cellOf2);
    EXPECT_EQ(cellOf2->label->text(), "2");
    const int before = cellOf2->configured;
    Snapshot again = f.source->snapshot();
    again.reconfigureItems({2});
    f.source->apply(again);
    EXPECT_EQ(f.view.cellForItem({0, 0}), cellOf2); // same cell, configured again
    EXPECT_EQ(cellOf2->configured, before + 1);
    Snapshot reload = f.source->snapshot();
    reload.reloadItems({2});
    f.source->apply(reload);
    EXPECT_NE(f.view.cellForItem({0, 0}), nullptr);
}

TEST(CollectionViewTest, OnlyCellsNearTheViewportExist)
{
    Fixture f([](int, const LayoutEnvironment& env) { return GridLayout::section(env, 100, 0.5, 0); });
    Snapshot s;
    QList<int> items;
    for (int i = 0; i < 20000; ++i)
        items.append(i);
    s.appendSections({"all"});
    s.appendItems(items);
    int displayed = 0, ended = 0;
    f.view.willDisplayCell = [&](CollectionViewCell*, IndexPath) { ++displayed; };
    f.view.didEndDisplayingCell = [&](CollectionViewCell*, IndexPath) { ++ended; };
    f.source->apply(s);
    const int onScreen = f.view.visibleCellCount();
    EXPECT_GT(onScreen, 0);
    // A first fill shows its cells together with the viewport: both end up shown.
    EXPECT_TRUE(f.view.viewport()->isVisible());
    for (const IndexPath& path : f.view.indexPathsForVisibleItems())
        EXPECT_TRUE(f.view.cellForItem(path)->isVisible());
    EXPECT_LT(onScreen, 200);
    for (int step = 0; step < 50; ++step)
        f.view.setContentOffset(f.view.contentOffset() + 997);
    EXPECT_LT(f.view.liveCellCount(), 2 * onScreen + 40);
    EXPECT_EQ(displayed - ended, f.view.visibleCellCount());
}

// Grabbing any widget of a window first sends the resizes its hidden widgets are owed, with
// updates held off while each is sent: cells a hidden collection makes then must still paint
// once it shows.
TEST(CollectionViewTest, CellsMadeWhileAWindowIsGrabbedPaintOnceShown)
{
    QWidget window;
    auto* front = new QLabel(QStringLiteral("front"), &window);
    auto* view = new CollectionView([](int, const LayoutEnvironment& env) { return GridLayout::section(env, 100, 1.0, 0); }, &window);
    view->registerCell<TextCell>();
    Source source(view, [](CollectionView& v, IndexPath path, const int& item) {
        auto* cell = v.dequeueReusableCell<TextCell>(path);
        cell->label->setText(QString::number(item));
        return cell;
    });
    view->hide();
    window.resize(420, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    source.apply(make({{"a", {1, 2, 3, 4, 5, 6}}}));
    view->setGeometry(0, 0, 420, 320); // owed to the hidden collection until it shows
    front->grab();
    front->hide();
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->visibleCellCount() >= 4; }, 10000));
    for (const IndexPath& path : view->indexPathsForVisibleItems()) {
        CollectionViewCell* cell = view->cellForItem(path);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(QTest::qWaitFor([&] { return cell->updatesEnabled(); }, 10000)) << "item " << path.item;
    }
}

TEST(CollectionViewTest, ScrollToItemBringsItIntoView)
{
    Fixture f;
    Snapshot s = make({{"a", {}}, {"b", {}}});
    QList<int> many;
    for (int i = 0; i < 400; ++i)
        many.append(i);
    s.appendItems(many, QString("b"));
    f.source->apply(s);
    const IndexPath target{1, 250};
    EXPECT_EQ(f.view.cellForItem(target), nullptr);
    f.view.scrollToItem(target, CollectionView::ScrollPosition::Top);
    ASSERT_NE(f.view.cellForItem(target), nullptr);
    EXPECT_EQ(f.view.visualRect(target).top(), 0);
    f.view.scrollToItem({1, 0}, CollectionView::ScrollPosition::CenteredVertically);
    EXPECT_EQ(f.view.contentOffset(), 0); // clamped at the top
    f.view.scrollToItem({1, 399}, CollectionView::ScrollPosition::Nearest);
    EXPECT_TRUE(f.view.viewport()->rect().contains(f.view.visualRect({1, 399})));
}

TEST(CollectionViewTest, NextPageIsAskedWhenTheFifthFromLastAppears)
{
    Fixture f([](int, const LayoutEnvironment& env) { return GridLayout::adaptiveSection(env, 100, 12, 12, 1.33); });
    QList<int> requestedAt;
    int appearedIndex = -1;
    const NextPageTrigger trigger(5, [&] { requestedAt.append(appearedIndex); });
    f.view.willDisplayCell = [&](CollectionViewCell*, IndexPath path) {
        appearedIndex = path.item;
        trigger.itemAppeared(path.item, f.source->numberOfItems(0));
    };
    f.view.setPrefetchFraction(0);
    QList<int> page;
    for (int i = 0; i < 60; ++i)
        page.append(i);
    Snapshot s;
    s.appendSections({"posters"});
    s.appendItems(page);
    f.source->apply(s);
    EXPECT_TRUE(requestedAt.isEmpty()); // the end is far away
    f.view.scrollToItem({0, 59}, CollectionView::ScrollPosition::Bottom);
    EXPECT_EQ(requestedAt, QList<int>({55}));
    f.view.setContentOffset(0);
    f.view.scrollToItem({0, 59}, CollectionView::ScrollPosition::Bottom);
    EXPECT_EQ(requestedAt, QList<int>({55, 55})); // appears again, asks again

    int asked = 0;
    const NextPageTrigger small(5, [&] { ++asked; });
    for (int i = 0; i < 4; ++i)
        small.itemAppeared(i, 4); // fewer than five: never
    small.itemAppeared(0, 5);     // exactly five: the first asks
    EXPECT_EQ(asked, 1);
}

TEST(CollectionViewTest, AnyOfTheLastItemsAsksForTheNextPage)
{
    struct Case {
        int loaded;
        int index;
        bool asks;
    };
    const Case cases[] = {
        {3, 0, true},   // a first page shorter than the distance still leads on
        {3, 2, true},
        {20, 14, false},
        {20, 15, true},
        {20, 17, true},
        {20, 19, true},
        {20, 20, false}, // not a loaded item
        {0, 0, false},
    };
    for (const Case& c : cases) {
        int asked = 0;
        const NextPageTrigger trigger(5, [&] { ++asked; }, NextPageTrigger::Mode::anyOfLast);
        trigger.itemAppeared(c.index, c.loaded);
        EXPECT_EQ(asked, c.asks ? 1 : 0) << c.index << " of " << c.loaded;
    }
}

TEST(CollectionViewTest, ClicksKeysAndContextMenus)
{
    Fixture f;
    f.source->apply(make({{"a", {10, 11, 12, 13, 14, 15}}, {"b", {20}}}));
    QList<IndexPath> chosen;
    f.view.onSelect = [&](IndexPath p) { chosen.append(p); };
    const QRect second = f.view.visualRect({0, 1});
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(chosen, (QList<IndexPath>{{0, 1}}));
    EXPECT_TRUE(qobject_cast<TextCell*>(f.view.cellForItem({0, 1}))->isSelected());

    // Four columns at 400 wide: Down moves by a row, then into the next section.
    QTest::keyClick(&f.view, Qt::Key_Down);
    EXPECT_EQ(f.view.currentItem(), (IndexPath{0, 5}));
    QTest::keyClick(&f.view, Qt::Key_Down);
    EXPECT_EQ(f.view.currentItem(), (IndexPath{1, 0}));
    QTest::keyClick(&f.view, Qt::Key_Left);
    EXPECT_EQ(f.view.currentItem(), (IndexPath{0, 5}));
    QTest::keyClick(&f.view, Qt::Key_Return);
    EXPECT_EQ(chosen.last(), (IndexPath{0, 5}));

    QList<IndexPath> menuFor;
    f.view.contextMenuProvider = [&](IndexPath p) -> std::optional<Menu> {
        menuFor.append(p);
        Menu m;
        m.children << MenuAction{.title = "Favourite"};
        return m;
    };
    const QPoint at = f.view.visualRect({0, 2}).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(f.view.viewport(), &event);
    EXPECT_EQ(menuFor, (QList<IndexPath>{{0, 2}}));
    for (auto* m : f.view.findChildren<QMenu*>())
        m->close();
}

TEST(CollectionViewTest, DequeueHandsOutTheRegisteredClassByItsShortName)
{
    EXPECT_EQ(reuseIdentifier<TextCell>(), "TextCell");
    CollectionView view;
    view.registerCell<OtherCell>();
    CollectionViewCell* cell = view.dequeueReusableCell("OtherCell", {0, 0});
    EXPECT_NE(qobject_cast<OtherCell*>(cell), nullptr);
    EXPECT_EQ(cell->reuseId(), "OtherCell");
}


// The keyboard reaches what a pointer does: pages, the ends, the menu (the Menu key or Shift+F10),
// and a focus ring that shows over tiles that cover their cells.
TEST(CollectionViewTest, PagesEndsMenusAndARingOverHostedTiles)
{
    CollectionView view([](int, const LayoutEnvironment& env) { return GridLayout::section(env, 100, 1.0, 0); });
    view.registerCell<HostingCell>();
    view.resize(400, 300);
    Source source(&view, [](CollectionView& v, IndexPath path, const int&) {
        auto* cell = v.dequeueReusableCell<HostingCell>(path);
        auto* tile = new QWidget;
        tile->setAutoFillBackground(true);
        QPalette palette = tile->palette();
        palette.setColor(QPalette::Window, QColor(40, 40, 40));
        tile->setPalette(palette);
        cell->setContent(tile);
        return cell;
    });
    QList<int> items;
    for (int i = 0; i < 40; ++i)
        items << i;
    source.apply(make({{"a", items}}));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.hasFocus(); }, 10000));

    QTest::keyClick(&view, Qt::Key_Right);
    ASSERT_EQ(view.currentItem(), (IndexPath{0, 0}));
    const QRect first = view.visualRect({0, 0});
    const QColor edge = view.viewport()->grab().toImage().pixelColor(first.left() + 1, first.center().y());
    EXPECT_EQ(edge, Theme::shared().accentColor()) << "the ring lies over the tile";

    // Four columns of 100, a viewport of three rows: a page is three rows.
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.currentItem(), (IndexPath{0, 12}));
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.currentItem(), (IndexPath{0, 24}));
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_EQ(view.currentItem(), (IndexPath{0, 12}));
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.currentItem(), (IndexPath{0, 39}));
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect({0, 39}))) << "scrolled into view";
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.currentItem(), (IndexPath{0, 0}));
    // A bar over the bottom edge never hides the ring: moving down stops above it.
    const int barHeight = 60;
    view.setContentInsets({0, 0, barHeight, 0});
    for (int row = 1; row < 6; ++row) {
        QTest::keyClick(&view, Qt::Key_Down);
        EXPECT_LE(view.visualRect(*view.currentItem()).bottom(), view.viewport()->height() - barHeight) << row;
    }
    QTest::keyClick(&view, Qt::Key_Home);

    QList<IndexPath> menuFor;
    view.contextMenuProvider = [&](IndexPath p) -> std::optional<Menu> {
        menuFor.append(p);
        Menu m;
        m.children << MenuAction{.title = "Favourite"};
        return m;
    };
    view.contextMenuShown = [](IndexPath, MenuView* menu) { menu->close(); };
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_F10); // F10 alone is no menu
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Menu);
    EXPECT_EQ(menuFor, (QList<IndexPath>{{0, 1}, {0, 1}}));
}
