// The composition root: the services a test builds are the application's, over its own home.
#include "app/shell/AppServices.h"

#include "app/guide/refresh/EPGManager.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/manager/M3UManager.h"
#include "app/shell/MainWindow.h"
#include "platform/sql/DatabasePool.h"
#include "tests/support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using AppServicesTest = testsupport::TempHomeTest;

TEST_F(AppServicesTest, OwnedServicesStandOnOneSetOfDatabasesInTheHome)
{
    // Services of this test's own, not shared ones, so that their databases lie in the temporary
    // home.
    shell::AppServices services(shell::AppServices::Instances::owned);
    // Declared after the services it refers to, so it is destroyed before them.
    shell::MainWindow window(services);
    EXPECT_TRUE(services.playlistDatabase()->path().startsWith(home.dataHome())) << services.playlistDatabase()->path().toStdString();
    EXPECT_TRUE(services.guideDatabase()->path().startsWith(home.dataHome()));
    EXPECT_NE(services.playlistDatabase(), services.guideDatabase());
    EXPECT_EQ(&services.playlistManager(), &services.playlistManager()) << "made once";
    // The guide manager must write through the very pool the services hand out; a second pool on
    // the same file would make two writers.
    EXPECT_EQ(services.guideManager().db.dbWriter, services.guideDatabase());
    EXPECT_EQ(&services.subscriptions(), &services.subscriptions());

    // A playlist the manager stores reaches the list of playlists the services hand out.
    M3UDataSource& list = services.playlists();
    // The row is written straight to the database, and nothing here tells the list about it. The
    // list has to notice the change by itself.
    const M3U::Playlist stored = services.playlistDatabase()->write([](platform::sql::Database& db) {
        return M3UDatabase::insertPlaylist(
            db, M3U::Playlist::make(M3U::PlaylistType::m3u, QUrl(QStringLiteral("http://h/x.m3u")), QStringLiteral("X"), 0,
                                    std::nullopt, 0, false),
            {});
    });
    // The list is filled from the event loop, which qWaitFor keeps running. It may have no
    // playlists value yet, so that is tested before the size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.playlists() && list.playlists()->size() == 1; }, 10000));
    EXPECT_EQ(list.playlists()->first().url, stored.url);
}

TEST_F(AppServicesTest, TwoHomesShareNoDatabase)
{
    shell::AppServices first(shell::AppServices::Instances::owned);
    const QString firstPath = first.playlistDatabase()->path();
    // Services created from here on use this second home, while the first ones keep the databases
    // they opened.
    testsupport::TempHome other;
    shell::AppServices second(shell::AppServices::Instances::owned);
    EXPECT_NE(second.playlistDatabase()->path(), firstPath);
    EXPECT_TRUE(second.playlistDatabase()->path().startsWith(other.dataHome()));
}

} // namespace
