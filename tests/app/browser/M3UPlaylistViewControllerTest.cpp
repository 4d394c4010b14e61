// The channel collection inside a home screen over a real playlist database: search from the
// bar, selection, the filters, the play history, and each item's menu with what its entries write.
#include "app/browser/M3UChannelGridItem.h"
#include "app/browser/M3UChannelInfoView.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/browser/M3UPlaylistCells.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/guide/records/EPGTVG.h"
#include "app/guidescreens/TVGInfoView.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/SearchField.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/browser/BrowserScreenSupport.h"

#include <QApplication>
#include <QClipboard>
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

} // namespace
