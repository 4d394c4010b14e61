// The window the application opens, how it comes back, what it does on activation, and the guides
// it refreshes then.
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/guide/records/EPGTVG.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/playlists/PlaylistsViewController.h"
#include "app/shell/AppServices.h"
#include "app/shell/GuideActivationRefresh.h"
#include "app/shell/MainWindow.h"
#include "app/shell/NewPlaylistGuides.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/sql/DatabasePool.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlaylistRecords.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestScheduler.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

class ShellTest : public testsupport::TempHomeTest {
protected:
    std::optional<EPG::TVG> guideSource(const QUrl& url)
    {
        return services.guideDatabase()->read([&](platform::sql::Database& db) { return EPG::TVG::fetchOne(db, url); });
    }
    M3U::Playlist storePlaylist(const QString& tvgURLs)
    {
        M3U::Playlist p = testsupport::makePlaylist(QUrl("http://tv.test/list.m3u"), QDateTime::currentDateTimeUtc(), 1, QStringLiteral("TV"));
        p.configuration.extm3uAttributes.insert(QStringLiteral("x-tvg-url"), tvgURLs);
        return services.playlistDatabase()->write(
            [&](platform::sql::Database& db) { return M3UDatabase::insertPlaylist(db, p, {testsupport::makeChannel("One", "http://s/1")}); });
    }
    static QByteArray guide()
    {
        QFile file(QStringLiteral(MIRELO_TEST_DATA_DIR) + "/epg/small.xml");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    shell::AppServices services{shell::AppServices::Instances::owned};
    testsupport::LoopbackServer server;
};

} // namespace

TEST_F(ShellTest, WithoutSourcesTheWindowOpensOnTheListOfSources)
{
    shell::MainWindow window(services);
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.subscriptions().hasLoaded(); }, 10000));
    const QList<ui::ViewController*> stack = window.navigation()->viewControllers();
    ASSERT_EQ(stack.size(), 1);
    EXPECT_TRUE(qobject_cast<PlaylistsViewController*>(stack[0]));
}

TEST_F(ShellTest, WithASourceTheWindowOpensOnAHomeScreenOnceTheStoredSourcesAreRead)
{
    // Stored before the start: the window is built before the stored sources have been read.
    services.subscriptions().addM3U(QUrl("http://tv.test/list.m3u"), std::nullopt, QStringLiteral("TV"), 0, false);
    ASSERT_FALSE(services.subscriptions().hasLoaded());
    shell::MainWindow window(services);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.navigation()->viewControllers().size() == 2; }, 10000));
    EXPECT_TRUE(qobject_cast<M3UHomeViewController*>(window.navigation()->viewControllers()[1]));
}

TEST_F(ShellTest, TheWindowComesBackWithTheSizePlaceAndStateItWasLeftWith)
{
    const QRect placed(130, 90, 800, 500);
    const struct {
        const char* what;
        Qt::WindowStates state;
    } cases[] = {{"normal", Qt::WindowNoState}, {"maximised", Qt::WindowMaximized}, {"full screen", Qt::WindowFullScreen}};
    for (const auto& c : cases) {
        {
            shell::MainWindow window(services);
            window.setActivationHandler([] {});
            window.setGeometry(placed);
            window.show();
            window.setWindowState(c.state);
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowState() == c.state; }, 10000)) << c.what;
            window.close();
        }
        shell::MainWindow again(services);
        again.setActivationHandler([] {});
        again.show();
        EXPECT_EQ(again.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen), c.state) << c.what;
        EXPECT_EQ(again.normalGeometry(), placed) << c.what;
    }

    // What cannot be read as a window's geometry leaves the window at its first size.
    using namespace platform::settings;
    AppDefaults<std::optional<QByteArray>>(std::nullopt, keys::mainWindowGeometry).setValue(QByteArray("not a geometry"));
    shell::MainWindow fresh(services);
    EXPECT_EQ(fresh.size(), QSize(1100, 720));
    EXPECT_EQ(fresh.windowState(), Qt::WindowNoState);
}

TEST_F(ShellTest, ActivationsInQuickSuccessionRefreshOnce)
{
    testsupport::ScopedTestScheduler scheduler;
    shell::MainWindow window(services);
    int refreshes = 0;
    window.setActivationHandler([&] { ++refreshes; });
    window.applicationBecameActive();
    window.applicationBecameActive(); // still active: no activation
    scheduler->advance(std::chrono::milliseconds(500));
    window.applicationResignedActive();
    window.applicationBecameActive(); // half a second later: the first refresh waits for it
    scheduler->advance(std::chrono::milliseconds(999));
    EXPECT_EQ(refreshes, 0);
    scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(refreshes, 1);
    window.applicationResignedActive();
    window.applicationBecameActive();
    scheduler->advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(refreshes, 2);
}

TEST_F(ShellTest, ActivationRefreshUpdatesEachGuideSourceOfTheDefaultPlaylistPastAFailingOne)
{
    server.serve("/good.xml", guide().toStdString(), "application/xml");
    testsupport::LoopbackServer::Reply missing;
    missing.status = 404;
    server.serve("/bad.xml", missing);
    const QUrl bad = server.url("/bad.xml");
    const QUrl good = server.url("/good.xml");
    const M3U::Playlist playlist = storePlaylist(bad.toString() + "," + good.toString());

    // Guides off, or no default playlist: nothing is asked for.
    runTask(shell::refreshGuidesOnActivation(services.guideManager(), services.playlistDatabase(), playlist.url, false));
    runTask(shell::refreshGuidesOnActivation(services.guideManager(), services.playlistDatabase(), std::nullopt, true));
    EXPECT_TRUE(server.requests().empty());

    runTask(shell::refreshGuidesOnActivation(services.guideManager(), services.playlistDatabase(), playlist.url, true));
    EXPECT_EQ(server.requests("/bad.xml").size(), 1u);
    ASSERT_EQ(server.requests("/good.xml").size(), 1u) << "the failing source did not end the refresh";
    ASSERT_TRUE(guideSource(good));
    EXPECT_TRUE(guideSource(good)->dateUpdated.has_value());
}

// A playlist stored while the window is open gets its guides at once, as an activation would
// fetch them; the playlists there before are left to the activation, and guides off fetch nothing.
TEST_F(ShellTest, APlaylistAddedWhileTheWindowIsOpenGetsItsGuideAtOnce)
{
    server.serve("/new.xml", guide().toStdString(), "application/xml");
    server.serve("/old.xml", guide().toStdString(), "application/xml");
    const QUrl fresh = server.url("/new.xml");
    storePlaylist(server.url("/old.xml").toString());
    shell::NewPlaylistGuides guides(services.guideManager(), services.playlistDatabase());
    ASSERT_TRUE(QTest::qWaitFor([&] { return guides.isWatching(); }, 10000));

    M3U::Playlist added = testsupport::makePlaylist(QUrl("http://tv.test/added.m3u"), QDateTime::currentDateTimeUtc(), 2,
                                                    QStringLiteral("Added"));
    added.configuration.extm3uAttributes.insert(QStringLiteral("x-tvg-url"), fresh.toString());
    services.playlistDatabase()->write(
        [&](platform::sql::Database& db) { return M3UDatabase::insertPlaylist(db, added, {testsupport::makeChannel("Two", "http://s/2")}); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return guideSource(fresh) && guideSource(fresh)->dateUpdated; }, 10000));
    EXPECT_EQ(server.requests("/new.xml").size(), 1u);
    EXPECT_TRUE(server.requests("/old.xml").empty()) << "a playlist that was there is the activation's";
}
