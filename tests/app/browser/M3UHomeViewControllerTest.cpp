// The home screen over a real playlist database: which playlist it shows, when it reloads, the
// progress line, the filters, the menus and the update.
#include "app/browser/HomeDetailView.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/storage/manager/M3UManager.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/Toolbar.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/browser/BrowserScreenSupport.h"

#include <QSignalSpy>

using namespace browsertest;
namespace keys = platform::settings::keys;

namespace {

QStringList titles(const QList<ui::MenuElement>& elements)
{
    QStringList list;
    for (const ui::MenuElement& e : elements) {
        if (e.kind() == ui::MenuElement::Kind::Action)
            list << e.action().title;
        else if (e.kind() == ui::MenuElement::Kind::Menu)
            list << "[" + e.menu().title + ":" + titles(e.menu().children).join(",") + "]";
    }
    return list;
}

class M3UHomeViewControllerTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        platform::settings::AppDefaults<std::optional<QUrl>>(std::nullopt, keys::iptvDefaultChannelPlaylist).setValue(std::nullopt);
        platform::settings::AppDefaults<std::optional<QString>>(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter)
            .setValue(std::nullopt);
        platform::settings::AppDefaults<bool>(false, keys::iptvDefaultChannelPlaylistFavoriteFilter).setValue(false);
    }

    // A window with the list of sources and a home screen above it.
    void open()
    {
        home = new M3UHomeViewController(services());
        navigation = new M3UHomeNavigationController(new ui::ViewController);
        window = std::make_unique<ui::Window>(navigation);
        window->resize(1280, 800);
        window->show();
        navigation->pushViewController(home, false);
    }

    bool waitShown(const QString& title)
    {
        return waitFor([&] { return home->playlistInfo() && home->playlistInfo()->playlist().title == title && home->playlistViewController(); });
    }

    ui::AnimationsDisabled still;
    M3UHomeViewController* home = nullptr;
    M3UHomeNavigationController* navigation = nullptr;
    std::unique_ptr<ui::Window> window;
};

TEST_F(M3UHomeViewControllerTest, ShowsTheStoredPlaylistElseTheFirstElseTheEmptyState)
{
    open();
    ASSERT_TRUE(waitFor([&] { return home->emptyState() != nullptr; }));
    EXPECT_FALSE(home->bottomBar().isVisible());
    EXPECT_FALSE(home->indicatorView().isVisible());

    const M3U::Playlist first = storePlaylist("First", {channel("A", "G")});
    ASSERT_TRUE(waitShown("First"));
    EXPECT_EQ(home->emptyState(), nullptr);
    EXPECT_TRUE(home->bottomBar().isVisible());
    EXPECT_FALSE(home->indicatorView().isVisible());
    EXPECT_EQ(home->navigationItem()->title(), "First");

    const M3U::Playlist second = storePlaylist("Second", {channel("B", "G"), channel("C", "G")});
    platform::settings::AppDefaults<std::optional<QUrl>>(std::nullopt, keys::iptvDefaultChannelPlaylist).setValue(second.url);
    // The setting is read each time the list is published: an unrelated write publishes it.
    app.playlistDatabase()->write([&](platform::sql::Database& db) { return M3UDatabase::setTitle(db, *first.id, "First again"); });
    ASSERT_TRUE(waitShown("Second"));
    EXPECT_EQ(home->detailView().title(), "2 channels");
    EXPECT_EQ(home->detailView().subtitle(), "Just Now");

    app.playlistDatabase()->write([&](platform::sql::Database& db) {
        M3UDatabase::deletePlaylists(db, first.url);
        return M3UDatabase::deletePlaylists(db, second.url);
    });
    ASSERT_TRUE(waitFor([&] { return home->emptyState() != nullptr; }));
    EXPECT_FALSE(home->bottomBar().isVisible());
}

TEST_F(M3UHomeViewControllerTest, ReloadsOnlyForAChangedRowAndClearsTheGroupFilterThen)
{
    const M3U::Playlist stored = storePlaylist("List", {channel("A", "News"), channel("B", "Sport")});
    platform::settings::AppDefaults<std::optional<QString>> group(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter);
    group.setValue(QStringLiteral("Sport"));
    open();
    ASSERT_TRUE(waitShown("List"));
    EXPECT_EQ(group.value(), "Sport") << "the first playlist after none keeps the filter";
    M3U::PlaylistInfo* loaded = home->playlistInfo();

    // The same row published again: nothing reloads.
    QSignalSpy shown(home, &M3UHomeViewController::playlistShown);
    app.playlistDatabase()->write([&](platform::sql::Database& db) { return M3UDatabase::setTitle(db, 999999, "nobody"); });
    app.playlistDatabase()->write([&](platform::sql::Database& db) { return M3UDatabase::setTitle(db, *stored.id, "List"); });
    QCoreApplication::processEvents();
    EXPECT_EQ(home->playlistInfo(), loaded);

    app.playlistDatabase()->write([&](platform::sql::Database& db) { return M3UDatabase::setTitle(db, *stored.id, "Renamed"); });
    ASSERT_TRUE(waitShown("Renamed"));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_FALSE(group.value().has_value());
}

TEST_F(M3UHomeViewControllerTest, TheDetailPillWidensForALongerLine)
{
    storePlaylist("List", {channel("A", "G")});
    open();
    ASSERT_TRUE(waitShown("List"));
    HomeDetailView& detail = home->detailView();
    detail.update("1 channels", "Now");
    ASSERT_TRUE(waitFor([&] { return detail.labelButton().width() == detail.labelButton().sizeHint().width(); }));
    const int narrow = detail.labelButton().width();
    // The ten-second timer turns "Just Now" into "1 minute ago" in place.
    detail.update("1 channels", "1 minute ago, and then some");
    ASSERT_TRUE(waitFor([&] { return detail.labelButton().width() > narrow; }));
    EXPECT_EQ(detail.labelButton().width(), detail.labelButton().sizeHint().width());
}

TEST_F(M3UHomeViewControllerTest, ProgressLineShowsBelowAHundredPercentAndOnlyUnderTheHomeScreen)
{
    storePlaylist("List", {channel("A", "G")});
    open();
    ASSERT_TRUE(waitShown("List"));
    EXPECT_EQ(navigation->progressLineHeight(), 1);
    for (const auto& [progress, shown] : {std::pair{0.5f, true}, {0.995f, true}, {1.0f, false}, {0.0f, true}}) {
        home->setProgress(progress);
        home->updateProgress();
        EXPECT_EQ(navigation->showsProgressLine(), shown) << progress;
    }
    navigation->pushViewController(new ui::ViewController, false);
    EXPECT_FALSE(navigation->showsProgressLine());
    navigation->popViewController(false);
    EXPECT_TRUE(navigation->showsProgressLine());
}

TEST_F(M3UHomeViewControllerTest, FiltersStayExclusiveAndTheFilterMenuListsTheGroups)
{
    storePlaylist("List", {channel("A", "News"), channel("B", "News"), channel("C", "Sport")});
    platform::settings::AppDefaults<std::optional<QString>> group(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter);
    platform::settings::AppDefaults<bool> favorites(false, keys::iptvDefaultChannelPlaylistFavoriteFilter);
    open();
    ASSERT_TRUE(waitShown("List"));
    EXPECT_EQ(titles(home->filterMenu().children), (QStringList{"[Filter:Favorites,[Groups:News (2),Sport (1)]]"}));

    home->chooseFavorites();
    EXPECT_TRUE(favorites.value());
    home->chooseGroup("Sport");
    EXPECT_EQ(group.value(), "Sport");
    EXPECT_FALSE(favorites.value());
    home->chooseGroup("Sport");
    EXPECT_FALSE(group.value().has_value()) << "choosing the selected group again clears it";
    home->chooseGroup("News");
    home->chooseFavorites();
    EXPECT_FALSE(group.value().has_value());
    EXPECT_TRUE(favorites.value());
    const auto menu = home->filterMenu();
    EXPECT_EQ(menu.children.first().menu().children.first().action().image, "star.fill");
}

TEST_F(M3UHomeViewControllerTest, DetailMenuDependsOnThePlaylistType)
{
    storePlaylist("Plain", {channel("A", "G")});
    open();
    ASSERT_TRUE(waitShown("Plain"));
    EXPECT_EQ(titles(home->detailMenu().children).mid(0, 2), (QStringList{"Update", "Regenerate Thumbnails"}));
    const ui::Menu palette = home->detailMenu().children.last().menu();
    EXPECT_TRUE(palette.displayAsPalette);
    EXPECT_EQ(palette.children.size(), 6);

    M3U::Playlist portal = storePlaylist("Portal", {channel("B", "G")}, {}, M3U::PlaylistType::xtc,
                                         QUrl("http://127.0.0.1:9/get.php?username=u&password=p"));
    platform::settings::AppDefaults<std::optional<QUrl>>(std::nullopt, keys::iptvDefaultChannelPlaylist).setValue(portal.url);
    app.playlistDatabase()->write([&](platform::sql::Database& db) { return M3UDatabase::setTitle(db, *portal.id, "Portal!"); });
    ASSERT_TRUE(waitShown("Portal!"));
    EXPECT_EQ(titles(home->detailMenu().children).mid(0, 2), (QStringList{"Update", "[:Movies,TV Series]"}));
}

TEST_F(M3UHomeViewControllerTest, AFailedUpdateAlertsOnceWithoutTheCredentials)
{
    testsupport::LoopbackServer::Reply failing;
    failing.status = 500;
    failing.delayMs = 300; // long enough to see the update running
    server.serve("/secret/list.m3u", failing);
    storePlaylist("List", {channel("A", "G")}, {}, M3U::PlaylistType::m3u, server.url("/secret/list.m3u?password=hunter2"));
    open();
    ASSERT_TRUE(waitShown("List"));
    home->updatePlaylist();
    ASSERT_TRUE(waitFor([&] { return !app.playlistManager().playlistsInUpdating().isEmpty(); }));
    EXPECT_TRUE(home->detailView().isSpinning());
    home->updatePlaylist(); // no second update of the same playlist
    ASSERT_TRUE(waitFor([&] { return !alerts.alerts.isEmpty() && !home->detailView().isSpinning(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().first, "Playlist Update");
    EXPECT_FALSE(alerts.alerts.first().second.contains("hunter2")) << alerts.alerts.first().second.toStdString();
}

} // namespace
