// The channel collection inside a home screen over a real playlist database: search from the
// bar, selection, the filters, the play history, and each item's menu with what its entries write.
#include "app/browser/M3UChannelGridItem.h"
#include "app/browser/M3UChannelInfoView.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/browser/M3UPlaylistCells.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/browser/RecentlyDeletedView.h"
#include "app/guide/records/EPGTVG.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/guidescreens/EPGGuideView.h"
#include "app/guidescreens/TVGInfoView.h"
#include "app/guidescreens/TVGURLCardView.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/SearchField.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/presentation/PresentationHost.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/browser/BrowserScreenSupport.h"
#include "tests/support/ShownMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QToolButton>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QThreadPool>

using namespace browsertest;
namespace keys = platform::settings::keys;

namespace {

// The menu's entries with deferred ones resolved (waiting for those that answer later).
QList<ui::MenuElement> resolved(const QList<ui::MenuElement>& elements)
{
    QList<ui::MenuElement> out;
    for (const ui::MenuElement& e : elements) {
        if (e.kind() == ui::MenuElement::Kind::Deferred) {
            std::optional<QList<ui::MenuElement>> got;
            e.provider()([&](QList<ui::MenuElement> list) { got = list; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 10000));
            out += resolved(got.value_or(QList<ui::MenuElement>{}));
        } else if (e.kind() == ui::MenuElement::Kind::Menu && e.menu().displayInline) {
            out += resolved(e.menu().children);
        } else {
            out.append(e);
        }
    }
    return out;
}

QStringList titles(const ui::Menu& menu)
{
    QStringList list;
    for (const ui::MenuElement& e : resolved(menu.children))
        list << e.action().title + (e.action().destructive ? "!" : "");
    return list;
}

void trigger(const ui::Menu& menu, const QString& title)
{
    for (const ui::MenuElement& e : resolved(menu.children))
        if (e.kind() == ui::MenuElement::Kind::Action && e.action().title == title)
            return e.action().handler();
    ADD_FAILURE() << "no entry " << title.toStdString();
}

void settleEvents()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Right-clicks a widget as the mouse would and returns the titles of the menu that opens, once
// its deferred entries are in, and the menu itself.
std::pair<QStringList, ui::MenuView*> rightClick(QWidget* widget)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, widget->rect().center(), widget->mapToGlobal(widget->rect().center()));
    QApplication::sendEvent(widget, &event);
    ui::MenuView* view = nullptr;
    QStringList shown;
    const bool settled = QTest::qWaitFor(
        [&] {
            view = testsupport::shownMenu();
            if (!view)
                return false;
            shown.clear();
            for (QAction* action : view->actions())
                if (!action->isSeparator())
                    shown << action->text();
            return !shown.isEmpty() && !shown.contains(QStringLiteral("Loading…"));
        },
        10000);
    EXPECT_TRUE(settled);
    return {shown, view};
}

class M3UPlaylistViewControllerTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        platform::settings::AppDefaults<std::optional<QUrl>>(std::nullopt, keys::iptvDefaultChannelPlaylist).setValue(std::nullopt);
        platform::settings::AppDefaults<std::optional<QString>>(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter)
            .setValue(std::nullopt);
        platform::settings::AppDefaults<bool>(false, keys::iptvDefaultChannelPlaylistFavoriteFilter).setValue(false);
        developerMode.setValue(false);
    }
    void TearDown() override { developerMode.setValue(false); }

    void open(const QList<M3U::Channel>& channels, const QString& tvg = {}, M3U::PlaylistType type = M3U::PlaylistType::m3u)
    {
        stored = storePlaylist("List", channels, tvg, type);
        home = new M3UHomeViewController(services());
        navigation = new M3UHomeNavigationController(new ui::ViewController);
        window = std::make_unique<ui::Window>(navigation);
        window->resize(1280, 800);
        window->show();
        navigation->pushViewController(home, false);
        ASSERT_TRUE(waitFor([&] { return home->playlistViewController() != nullptr; }));
        collection = home->playlistViewController();
        ASSERT_TRUE(waitFor([&] { return collection->viewDataSource().snapshot().numberOfItems() > 0; }));
    }

    std::optional<ui::IndexPath> pathOf(const QString& title, M3UPlaylistItem::Kind kind = M3UPlaylistItem::Kind::channel)
    {
        const auto snapshot = collection->viewDataSource().snapshot();
        for (int s = 0; s < snapshot.numberOfSections(); ++s) {
            const auto& items = snapshot.itemIdentifiersAt(s);
            for (int i = 0; i < items.size(); ++i)
                if (items[i].kind() == kind && items[i].channelValue() && items[i].channelValue()->title == title)
                    return ui::IndexPath{s, i};
        }
        return std::nullopt;
    }

    int itemCount() { return collection->viewDataSource().snapshot().numberOfItems(); }
    bool gridHasTheKeys() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == &collection->collectionView() || collection->collectionView().isAncestorOf(focus));
    }

    // Each tile on screen shows the channel of its item: a reused cell keeps its tile and must
    // show the channel it was handed last.
    void expectTilesShowTheirItems()
    {
        collection->collectionView().layoutCells();
        for (const ui::IndexPath& path : collection->collectionView().indexPathsForVisibleItems()) {
            const auto item = collection->viewDataSource().itemIdentifier(path);
            auto* cell = qobject_cast<M3UChannelCell*>(collection->collectionView().cellForItem(path));
            if (!item || !item->channelValue() || !cell)
                continue;
            ASSERT_NE(cell->tile(), nullptr);
            EXPECT_EQ(cell->tile()->channel().title.toStdString(), item->channelValue()->title.toStdString());
        }
    }

    ui::AnimationsDisabled still;
    platform::settings::AppDefaults<bool> developerMode{false, keys::mainDeveloperMode};
    M3U::Playlist stored;
    M3UHomeViewController* home = nullptr;
    M3UHomeNavigationController* navigation = nullptr;
    M3UPlaylistViewController* collection = nullptr;
    std::unique_ptr<ui::Window> window;
};

TEST_F(M3UPlaylistViewControllerTest, ListsAnnouncedAfterTheFirstBuildAreNotBuiltAgain)
{
    stored = storePlaylist("List", {channel("A", "G"), channel("B", "H")});
    // The model stores its lists now and announces them in the next turn: a collection made in
    // between shows them at once, and the announcement has nothing new for it.
    M3U::PlaylistInfo info(stored, app.playlistDatabase(), &app.playlistManager());
    auto* made = new M3UPlaylistViewController(info, services());
    QSignalSpy rebuilt(made, &M3UPlaylistViewController::snapshotApplied);
    ui::Window shown(made);
    shown.resize(1024, 700);
    shown.show();
    ASSERT_TRUE(waitFor([&] { return info.channel().has_value() && rebuilt.count() > 0; }));
    // A second build would be under way on the thread pool now, and land in the next turn.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(made->viewDataSource().snapshot().numberOfItems(), 2);

    // A real change of the lists still rebuilds.
    info.toggleFavorite(info.channels().first());
    ASSERT_TRUE(waitFor([&] { return rebuilt.count() > 1; }));
    EXPECT_EQ(made->viewDataSource().snapshot().itemIdentifiersAt(0).first().channelValue()->pIndex, 1);
}

// The grid holds the keys when it shows and again when a screen pushed over it goes, so a user
// with only a keyboard can move and open from the start.
TEST_F(M3UPlaylistViewControllerTest, TheGridTakesTheKeysWhenItShowsAndWhenAScreenAboveGoes)
{
    open({channel("BBC News", "News"), channel("CNN", "News")});
    ASSERT_TRUE(waitFor([&] { return gridHasTheKeys(); }));

    auto* above = new ui::ViewController;
    navigation->pushViewController(above, false);
    above->setFocusPolicy(Qt::StrongFocus);
    above->setFocus(Qt::OtherFocusReason);
    navigation->popViewController(false);
    EXPECT_TRUE(waitFor([&] { return gridHasTheKeys(); }));
}

// A sheet over the grid (information, settings, a form) is not a push: when Esc closes it the
// grid has the keys again, and an arrow moves its current item without a click first.
TEST_F(M3UPlaylistViewControllerTest, TheGridHasTheKeysAgainWhenASheetOverItCloses)
{
    open({channel("BBC News", "News"), channel("CNN", "News"), channel("Sky News", "News")});
    ASSERT_TRUE(waitFor([&] { return gridHasTheKeys(); }));
    ui::CollectionView& grid = collection->collectionView();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    const auto before = grid.currentItem();
    ASSERT_TRUE(before.has_value());

    // A click on the bar (the gear that opens settings) hands the keys to the navigation stack.
    QTest::mouseClick(navigation->navigationBar(), Qt::LeftButton, {}, QPoint(navigation->navigationBar()->width() / 2, 10));
    ASSERT_FALSE(gridHasTheKeys());
    auto* sheet = ui::HostingController::transparent(new QLabel("Info"));
    home->present(sheet, false);
    settleEvents();
    ASSERT_FALSE(gridHasTheKeys());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return home->presentedViewController() == nullptr; }));
    settleEvents();
    EXPECT_TRUE(gridHasTheKeys());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_NE(grid.currentItem(), before) << "the arrow reached the grid";
}

TEST_F(M3UPlaylistViewControllerTest, SearchesAsTheUserTypesAndKeepsTheSearchAcrossAChannelChange)
{
    open({channel("BBC News", "News"), channel("CNN", "News"), channel("Sky News", "News"), channel("Sport One", "Sport")});
    ASSERT_TRUE(waitFor([&] { return home->navigationItem()->searchField() != nullptr; }));
    ui::SearchField* field = home->navigationItem()->searchField();
    ASSERT_EQ(field, &collection->searchField()) << "the field sits on the home screen's bar";
    ASSERT_TRUE(waitFor([&] { return field->isVisible(); }));

    // Ctrl+F focuses it; every keystroke searches.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "NEWS");
    EXPECT_EQ(itemCount(), 2);
    // The group's header still counts the whole group.
    collection->collectionView().layoutCells();
    auto* header = qobject_cast<M3UStickyHeaderView*>(collection->collectionView().supplementaryViewForSection(0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "News");
    EXPECT_EQ(header->subtitleLabel()->text(), "3");

    // A channel-list change (a favourite toggled from a menu) keeps what the field filters.
    trigger(*collection->contextMenu(*pathOf("Sky News")), "Favorite");
    ASSERT_TRUE(waitFor([&] { return pathOf("Sky News") && collection->viewDataSource().itemIdentifier(*pathOf("Sky News"))->channelValue()->pIndex == 1; }));
    EXPECT_EQ(field->text(), "NEWS");
    EXPECT_EQ(itemCount(), 2);

    expectTilesShowTheirItems();

    // Esc clears, as cancel does; the tiles that come back reuse the cells the search put away.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(itemCount(), 4);
    EXPECT_FALSE(collection->channelFilter().has_value());
    expectTilesShowTheirItems();
}

TEST_F(M3UPlaylistViewControllerTest, FiltersApplyFromTheSettingsAndContinueWatchingFollowsThePlays)
{
    open({channel("A", "News", 1), channel("B", "News"), channel("C", "Sport")});
    platform::settings::AppDefaults<std::optional<QString>>(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter)
        .setValue(QStringLiteral("Sport"));
    EXPECT_EQ(itemCount(), 1);
    platform::settings::AppDefaults<bool>(false, keys::iptvDefaultChannelPlaylistFavoriteFilter).setValue(true);
    EXPECT_EQ(itemCount(), 1);
    EXPECT_TRUE(pathOf("A").has_value());
    platform::settings::AppDefaults<bool>(false, keys::iptvDefaultChannelPlaylistFavoriteFilter).setValue(false);
    EXPECT_EQ(itemCount(), 3);

    // A play lands in continue watching while the collection is on screen.
    const auto channels = home->playlistInfo()->channels();
    app.playlistDatabase()->write([&](platform::sql::Database& db) {
        return M3UDatabase::setDatePlayed(db, *channels[2].id, QDateTime::currentDateTimeUtc());
    });
    ASSERT_TRUE(waitFor([&] { return pathOf("C", M3UPlaylistItem::Kind::recent).has_value(); }));
    EXPECT_EQ(pathOf("C", M3UPlaylistItem::Kind::recent)->section, 0);

    // Its "Delete" clears only the play date.
    trigger(*collection->contextMenu(*pathOf("C", M3UPlaylistItem::Kind::recent)), "Delete");
    ASSERT_TRUE(waitFor([&] { return !pathOf("C", M3UPlaylistItem::Kind::recent); }));
    const auto rows = storedChannels(*stored.id);
    EXPECT_EQ(rows[2], (StoredChannel{"C", 0, false}));
    EXPECT_EQ(rows[0], (StoredChannel{"A", 1, false}));
}

TEST_F(M3UPlaylistViewControllerTest, ChannelMenusByKindAndTypeAndWhatTheirEntriesWrite)
{
    open({channel("Fav", "G", 5), channel("Plain", "G", 0, "http://h/one.ts#http://h/two.ts"), channel("Other", "G")});
    EXPECT_EQ(titles(*collection->contextMenu(*pathOf("Fav"))),
              (QStringList{"Get Info", "Undo Favorite", "Copy URL", "Regenerate Thumbnail", "Delete!"}));
    EXPECT_EQ(titles(*collection->contextMenu(*pathOf("Plain"))),
              (QStringList{"Get Info", "Favorite", "Copy URL", "Regenerate Thumbnail", "Delete!"}));

    // Favourite: the last favourite's position + 1.
    trigger(*collection->contextMenu(*pathOf("Plain")), "Favorite");
    ASSERT_TRUE(waitFor([&] { return storedChannels(*stored.id)[1].pIndex == 6; }));
    // Delete: moved to Recently Deleted and gone from the collection.
    trigger(*collection->contextMenu(*pathOf("Other")), "Delete");
    ASSERT_TRUE(waitFor([&] { return storedChannels(*stored.id)[2].pIndex == -1 && !pathOf("Other"); }));
    // "Copy URL": the first link, as text.
    trigger(*collection->contextMenu(*pathOf("Plain")), "Copy URL");
    EXPECT_EQ(QApplication::clipboard()->text(), "http://h/one.ts");

    // "Get Info" presents the sheet.
    trigger(*collection->contextMenu(*pathOf("Plain")), "Get Info");
    ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() != nullptr; }));
    auto* sheet = qobject_cast<ui::HostingController*>(navigation->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(qobject_cast<M3UChannelInfoView*>(sheet->rootView()), nullptr);
    EXPECT_EQ(sheet->sheetDetents(), (QList<ui::SheetDetent>{ui::SheetDetent::medium(), ui::SheetDetent::large()}));
}

// The open grid follows each edit at once, wherever it was made: a deleted channel leaves its
// group's count, one put back from the recently deleted screen returns with it.
TEST_F(M3UPlaylistViewControllerTest, DeleteAndPutBackReachTheOpenGridAndItsCounts)
{
    open({channel("BBC News", "News"), channel("CNN", "News"), channel("Sky News", "News"), channel("Sport One", "Sport")});
    const auto countOf = [&](const QString& group) {
        collection->collectionView().layoutCells();
        for (int section = 0; section < collection->viewDataSource().snapshot().numberOfSections(); ++section) {
            auto* header = qobject_cast<M3UStickyHeaderView*>(collection->collectionView().supplementaryViewForSection(section));
            if (header && header->titleLabel()->text() == group)
                return header->subtitleLabel()->text();
        }
        return QStringLiteral("no header");
    };
    EXPECT_EQ(countOf("News"), "3");

    trigger(*collection->contextMenu(*pathOf("CNN")), "Delete");
    ASSERT_TRUE(waitFor([&] { return !pathOf("CNN"); }));
    EXPECT_EQ(countOf("News"), "2");
    // Under a search the header still counts the whole group, deleted channels left out.
    collection->search(QStringLiteral("bbc"));
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(countOf("News"), "2");
    collection->search(std::nullopt);

    // "Put Back" from the recently deleted screen, a screen of its own over the same services.
    auto* deleted = new RecentlyDeletedView(services());
    ui::Window deletedWindow(new ui::NavigationController(deleted));
    deletedWindow.show();
    ASSERT_TRUE(waitFor([&] { return deleted->shownContent() == 2 && deleted->recentAt({0, 0}); }));
    trigger(*deleted->menu({0, 0}), "Put Back");
    ASSERT_TRUE(waitFor([&] { return pathOf("CNN").has_value(); }));
    EXPECT_EQ(countOf("News"), "3");
    EXPECT_EQ(pathOf("CNN")->item, 1) << "back in its place";
    EXPECT_EQ(storedChannels(*stored.id)[1], (StoredChannel{"CNN", 0, false}));
}

TEST_F(M3UPlaylistViewControllerTest, AFirstFavouriteIsOneAndPortalsOfferNoThumbnail)
{
    open({channel("Only", "G")}, {}, M3U::PlaylistType::xtc);
    EXPECT_EQ(titles(*collection->contextMenu(*pathOf("Only"))), (QStringList{"Get Info", "Favorite", "Copy URL", "Delete!"}));
    trigger(*collection->contextMenu(*pathOf("Only")), "Favorite");
    ASSERT_TRUE(waitFor([&] { return storedChannels(*stored.id)[0].pIndex == 1; }));
}

TEST_F(M3UPlaylistViewControllerTest, GuideSourceMenusFollowTheGuideDatabaseAndResetKeepsTheSource)
{
    const QUrl tvg("http://127.0.0.1:9/guide%20one.xml");
    open({channel("A", "G")}, tvg.toString());
    const ui::IndexPath guideCard{0, 0};
    ASSERT_EQ(collection->viewDataSource().itemIdentifier(guideCard)->kind(), M3UPlaylistItem::Kind::epg);
    auto menu = collection->contextMenu(guideCard);
    EXPECT_EQ(menu->title, "http://127.0.0.1:9/guide one.xml");
    EXPECT_EQ(titles(*menu), (QStringList{"Show All", "Copy URL", "Update"}));

    const EPG::Guide guide = storeGuide(tvg, {std::nullopt, std::nullopt, "a", "A", std::nullopt}, {});
    EXPECT_EQ(titles(*collection->contextMenu(guideCard)), (QStringList{"Show All", "Get Info", "Copy URL", "Update"}));
    developerMode.setValue(true);
    EXPECT_EQ(titles(*collection->contextMenu(guideCard)), (QStringList{"Show All", "Get Info", "Copy URL", "Update", "Reset!"}));

    // "Get Info" presents the source's information sheet, which reads the source's guide.
    trigger(*collection->contextMenu(guideCard), "Get Info");
    ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() != nullptr; }));
    auto* sheet = qobject_cast<ui::HostingController*>(navigation->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    auto* info = qobject_cast<TVGInfoView*>(sheet->rootView());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::PresentationStyle::Sheet);
    EXPECT_EQ(sheet->sheetDetents(), (QList<ui::SheetDetent>{ui::SheetDetent::medium(), ui::SheetDetent::large()}));
    ASSERT_TRUE(waitFor([&] { return info->guide().has_value(); }));
    EXPECT_EQ(info->guide()->id, guide.id);
    EXPECT_TRUE(info->rows().contains(qMakePair(QStringLiteral("http://127.0.0.1:9/guide%20one.xml"), QString())))
        << info->rows().size();
    navigation->dismiss(false);

    trigger(*collection->contextMenu(guideCard), "Copy URL");
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasUrls());
    EXPECT_EQ(QApplication::clipboard()->mimeData()->urls().first(), tvg);

    trigger(*collection->contextMenu(guideCard), "Reset");
    ASSERT_TRUE(waitFor([&] {
        return app.guideDatabase()->read([&](platform::sql::Database& db) { return !EPG::Guide::fetchOne(db, *guide.id); });
    }));
    EXPECT_EQ(titles(*collection->contextMenu(guideCard)), (QStringList{"Show All", "Get Info", "Copy URL", "Update"}))
        << "the source stays, its guide is gone";
}

// The guide row hosts each source's card filling its cell. A click opens the source's guide
// paired with the playlist; a right click on the card opens the row's own menu in both modes, and
// each entry reaches its action: "Show All" presents the whole guide as a sheet with its own
// material, which Esc and its close control leave.
TEST_F(M3UPlaylistViewControllerTest, TheGuideRowHostsTheSourceCardWhoseMenuReachesEveryAction)
{
    const QUrl tvg("http://127.0.0.1:9/guide.xml");
    open({channel("A", "G")}, tvg.toString());
    const ui::IndexPath guideCard{0, 0};
    collection->collectionView().layoutCells();
    auto* cell = qobject_cast<TVGURLCell*>(collection->collectionView().cellForItem(guideCard));
    ASSERT_NE(cell, nullptr);
    auto* card = qobject_cast<TVGURLCardView*>(cell->content());
    ASSERT_NE(card, nullptr) << "the collection hosts the card that fills its cell";
    EXPECT_EQ(card->geometry(), cell->rect());
    EXPECT_GT(card->width(), 170);

    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() != nullptr; }));
    EXPECT_EQ(navigation->presentedViewController(), card->sheet());
    EXPECT_NE(qobject_cast<EPGGuideView*>(card->sheet()), nullptr);
    EXPECT_EQ(ui::PresentationHost::sheetMaterial(card->sheet()), ui::Material::Thick);
    navigation->dismiss(false);
    settleEvents();

    const EPG::Guide guide = storeGuide(tvg, {std::nullopt, std::nullopt, "a", "A", std::nullopt}, {});
    for (bool developer : {false, true}) {
        developerMode.setValue(developer);
        const QStringList expected = developer ? QStringList{"Show All", "Get Info", "Copy URL", "Update", "Reset"}
                                               : QStringList{"Show All", "Get Info", "Copy URL", "Update"};
        auto [shown, menu] = rightClick(card);
        EXPECT_EQ(shown, expected) << developer;
        menu->close();
        settleEvents();

        for (const QString& entry : expected) {
            auto [titles, view] = rightClick(card);
            QAction* chosen = nullptr;
            for (QAction* action : view->actions())
                if (action->text() == entry)
                    chosen = action;
            ASSERT_NE(chosen, nullptr) << entry.toStdString();
            QApplication::clipboard()->clear();
            chosen->trigger();
            view->close();
            if (entry == "Show All") {
                ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() != nullptr; }));
                auto* guide = qobject_cast<EPGGuideView*>(navigation->presentedViewController());
                ASSERT_NE(guide, nullptr);
                EXPECT_EQ(guide->modalPresentationStyle(), ui::PresentationStyle::Sheet);
                EXPECT_EQ(ui::PresentationHost::sheetMaterial(guide), ui::Material::Thick);
                EXPECT_NE(ui::PresentationHost::hostOf(guide)->closeButton(), nullptr);
                QTest::keyClick(guide, Qt::Key_Escape);
                ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() == nullptr; }));
            } else if (entry == "Get Info") {
                ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() != nullptr; }));
                auto* sheet = qobject_cast<ui::HostingController*>(navigation->presentedViewController());
                ASSERT_NE(sheet, nullptr);
                EXPECT_NE(qobject_cast<TVGInfoView*>(sheet->rootView()), nullptr);
                QToolButton* close = ui::PresentationHost::hostOf(sheet)->closeButton();
                ASSERT_NE(close, nullptr);
                QTest::mouseClick(close, Qt::LeftButton);
                ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() == nullptr; }));
            } else if (entry == "Copy URL") {
                ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasUrls());
                EXPECT_EQ(QApplication::clipboard()->mimeData()->urls().first(), tvg);
            } else if (entry == "Update") {
                EXPECT_TRUE(waitFor([&] { return app.guideManager().tvgURLInUpdates().contains(tvg); }));
                ASSERT_TRUE(waitFor([&] { return app.guideManager().tvgURLInUpdates().isEmpty(); }));
            } else if (entry == "Reset") {
                ASSERT_TRUE(waitFor([&] {
                    return app.guideDatabase()->read(
                        [&](platform::sql::Database& db) { return !EPG::Guide::fetchOne(db, *guide.id); });
                }));
            }
            settleEvents();
        }
    }
}

// Tiles already on screen, in the channels and in "Continue Watching", show the programme a
// guide update brought without scrolling away and back.
TEST_F(M3UPlaylistViewControllerTest, TilesOnScreenShowWhatAGuideUpdateBrought)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString stamp = QStringLiteral("yyyyMMddHHmmss +0000");
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?><tv><channel id=\"a.tv\"><display-name>A</display-name></channel>"
                                       "<programme start=\"%1\" stop=\"%2\" channel=\"a.tv\"><title>Evening News</title></programme></tv>")
                            .arg(now.addSecs(-600).toString(stamp), now.addSecs(3000).toString(stamp));
    server.serve("/guide.xml", xml.toStdString(), "application/xml");
    const QUrl tvg = server.url("/guide.xml");
    M3U::Channel named = channel("A", "G");
    named.attributes.insert(QStringLiteral("tvg-id"), QStringLiteral("a.tv"));
    open({named}, tvg.toString());
    const auto channels = home->playlistInfo()->channels();
    app.playlistDatabase()->write(
        [&](platform::sql::Database& db) { return M3UDatabase::setDatePlayed(db, *channels[0].id, QDateTime::currentDateTimeUtc()); });
    ASSERT_TRUE(waitFor([&] { return pathOf("A", M3UPlaylistItem::Kind::recent).has_value(); }));

    auto tiles = [&] {
        collection->collectionView().layoutCells();
        QList<M3UChannelGridItem*> shown;
        for (const ui::IndexPath& path : collection->collectionView().indexPathsForVisibleItems())
            if (auto* cell = qobject_cast<M3UChannelCell*>(collection->collectionView().cellForItem(path)); cell && cell->tile())
                shown << cell->tile();
        return shown;
    };
    ASSERT_EQ(tiles().size(), 2) << "the channel and its tile in continue watching";
    for (M3UChannelGridItem* tile : tiles())
        EXPECT_EQ(tile->programText(), "No Program");

    auto updating = app.guideManager().update(tvg, true);
    ASSERT_TRUE(waitFor([&] {
        const auto shown = tiles();
        return shown.size() == 2 && shown[0]->programText() == "Evening News" && shown[1]->programText() == "Evening News";
    }));
}

} // namespace
