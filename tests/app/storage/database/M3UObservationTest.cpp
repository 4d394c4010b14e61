// What screens see of the playlist database: Query, the list of playlists and the recents of a
// playlist, each refreshed by commits that touch what they read.
#include "tests/app/storage/database/PlaylistDatabaseFixture.h"

#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/database/Query.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using platform::sql::Database;
using platform::sql::ObservationScheduling;

using M3UObservationTest = PlaylistDatabaseFixture;

// The number of valueChanged signals shows which commits reached the query. Three are expected in
// all: the empty first result, the insert and the rename.
TEST_F(M3UObservationTest, QueryIsAbsentUntilItsFirstResultThenFollowsRelevantCommitsOnly)
{
    Query<M3UPlaylistRequest> query(M3UPlaylistRequest(), pool);
    QSignalSpy changed(&query, &QueryCore::valueChanged);
    // The first result is delivered through the event loop, so the value is still absent right
    // after this call. The spy is created before it and cannot miss the signal.
    query.update();
    EXPECT_FALSE(query.wrappedValue());
    ASSERT_TRUE(changed.wait(10000));
    ASSERT_TRUE(query.wrappedValue());
    EXPECT_TRUE(query.wrappedValue()->isEmpty());

    const auto playlist = insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("One", "http://s/1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 2; }, 10000));
    // insert hands back the record as stored, id included, so whole records can be compared.
    EXPECT_EQ(*query.wrappedValue(), QList<M3U::Playlist>{playlist});

    query.update(); // an equal request: nothing restarts
    // The one channel inserted above has row id 1. This commit touches the channel table, which
    // the playlists request does not read.
    pool->write([&](Database& db) { M3UDatabase::setDatePlayed(db, 1, QDateTime::currentDateTimeUtc()); });
    // Results come in commit order: once a later rename is seen, the commit before it has been
    // handled.
    pool->write([&](Database& db) { M3UDatabase::setTitle(db, *playlist.id, "Renamed"); });
    // Waiting on the title rather than on the signal count lets a surplus signal show up in the
    // count below instead of ending the wait early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return query.wrappedValue()->at(0).title == "Renamed"; }, 10000));
    EXPECT_EQ(changed.count(), 3) << "a commit to the channel table re-ran the playlists request";
}

TEST_F(M3UObservationTest, QueryKeepsItsValueUntilTheNewRequestsFirstResult)
{
    // In a fresh database the channels get ids 1 and 2 in list order, and the writes below rely on
    // that.
    insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("One", "http://s/1"), makeChannel("Two", "http://s/2")});
    pool->write([&](Database& db) {
        // "One" is played at 01:00 and "Two" at 02:00, so a limit of one has to leave "Two".
        M3UDatabase::setDatePlayed(db, 1, QDateTime(QDate(2024, 1, 1), QTime(1, 0), QTimeZone::utc()));
        M3UDatabase::setDatePlayed(db, 2, QDateTime(QDate(2024, 1, 1), QTime(2, 0), QTimeZone::utc()));
    });
    Query<M3URecentRequest> query(M3URecentRequest{100}, pool);
    QSignalSpy willChange(&query, &QueryCore::valueWillChange);
    QSignalSpy changed(&query, &QueryCore::valueChanged);
    query.update();
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(query.wrappedValue()->size(), 2);

    // The new request takes effect with the following update. Until its first result arrives,
    // readers go on seeing the two rows of the old one rather than an absent value.
    query.setBaseQuery(M3URecentRequest{1});
    query.update();
    // Checked before the event loop runs again, while the result for the limit of 1 is still to
    // come.
    EXPECT_EQ(query.wrappedValue()->size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return query.wrappedValue()->size() == 1; }, 10000));
    EXPECT_EQ(query.wrappedValue()->at(0).channel.title, "Two");
    EXPECT_EQ(willChange.count(), 3); // first result, the new request, its first result
}

TEST_F(M3UObservationTest, AnotherDatabaseRestartsTheObservationThere)
{
    Query<M3UPlaylistRequest> query(M3UPlaylistRequest(), pool);
    QSignalSpy changed(&query, &QueryCore::valueChanged);
    query.update();
    ASSERT_TRUE(changed.wait(10000));

    QTemporaryDir other;
    // The second file gets the same migration, so the request finds its tables there too.
    auto otherPool = DatabaseFiles::openDatabasePool(other.filePath("other.store"), &M3UDatabase::migrate);
    otherPool->write([&](Database& db) { M3UDatabase::insertPlaylist(db, makePlaylist("http://other/x.m3u"), {}); });
    // As with a new request, the new pool is picked up by the next update.
    query.setEnvironment(otherPool);
    query.update();
    // The first database gave an empty list, so a size of 1 has to come from the other one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return query.wrappedValue()->size() == 1; }, 10000));
    insert(makePlaylist("http://example.com/a.m3u"), {}); // the first database: no longer observed
    otherPool->write([&](Database& db) { M3UDatabase::insertPlaylist(db, makePlaylist("http://other/y.m3u"), {}); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return query.wrappedValue()->size() == 2; }, 10000));
    // The size alone would not tell the databases apart: one row from each would also make two.
    // The host shows where a row came from.
    for (const M3U::Playlist& playlist : *query.wrappedValue())
        EXPECT_TRUE(playlist.url.host() == "other") << qPrintable(playlist.url.toString());
}

TEST_F(M3UObservationTest, TheDataSourceListsPlaylistsByOrderAndPublishesOnlyChanges)
{
    // The playlist with order 2 is inserted first and gets id 1. Sorting by id would therefore
    // give the wrong list once "first", with order 1, is added.
    insert(makePlaylist("http://example.com/second.m3u", 2), {});
    // The source begins observing when it is constructed, with no update call as Query needs. Its
    // list is absent until the first result.
    M3UDataSource source(pool);
    QSignalSpy changed(&source, &M3UDataSource::playlistsChanged);
    EXPECT_FALSE(source.playlists());
    ASSERT_TRUE(changed.wait(10000));
    insert(makePlaylist("http://example.com/first.m3u", 1), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 2; }, 10000));
    ASSERT_EQ(source.playlists()->size(), 2);
    EXPECT_EQ(source.playlists()->at(0).title, "first");

    // Two commits to the table that leave the list as it was.
    pool->write([](Database& db) { db.execute(R"(UPDATE "playlist" SET "title" = "title")"); });
    // Row 1 already has the title "second", so this write touches the table and leaves the content
    // equal.
    pool->write([](Database& db) { M3UDatabase::setTitle(db, 1, "second"); });
    // Then one that changes it: once it is published, the two before it have been handled.
    pool->write([](Database& db) { M3UDatabase::setTitle(db, 1, "last"); });
    // Row 1 stands at index 1 because its order is 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.playlists()->at(1).title == "last"; }, 10000));
    // One signal each for the first result, the insert and the change to "last". The two commits
    // that left the list equal add none.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(M3UObservationTest, RecentsOfAPlaylistComeAtOnceThenOnlyWhenTheyChange)
{
    // Channel ids run on across playlists: 1 and 2 belong to a, 3 to b. The channel of b shares
    // its URL with "One", so matching by URL would mix up the two playlists.
    const auto a = insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("One", "http://s/1"), makeChannel("Two", "http://s/2")});
    const auto b = insert(makePlaylist("http://example.com/b.m3u"), {makeChannel("Other", "http://s/1")});
    // The callback writes here by reference. Declared before the handle, the list is destroyed
    // after it.
    std::vector<QList<M3U::Recent>> results;
    auto handle = M3UDatabase::observeRecents(*a.id, ObservationScheduling::Immediate, nullptr,
                                              [&](const QList<M3U::Recent>& recents) { results.push_back(recents); }, pool);
    ASSERT_EQ(results.size(), 1u); // during the call
    EXPECT_TRUE(results[0].isEmpty());

    pool->write([&](Database& db) { M3UDatabase::setDatePlayed(db, 3, QDateTime::currentDateTimeUtc()); }); // playlist b
    pool->write([&](Database& db) { M3UDatabase::setDatePlayed(db, 2, QDateTime::currentDateTimeUtc()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 10000));
    // Another commit to playlist b, then one that changes the result: once that is delivered, the
    // one before it has been handled.
    pool->write([&](Database& db) { M3UDatabase::setDatePlayed(db, 3, QDateTime::currentDateTimeUtc()); });
    pool->write([&](Database& db) { M3UDatabase::setDatePlayed(db, 1, QDateTime::currentDateTimeUtc()); });
    // The condition accepts more than three results, so a repeated delivery ends in the assertion
    // below with its message and not in a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() >= 3 && results.back().size() == 2; }, 10000));
    ASSERT_EQ(results.size(), 3u) << "an unchanged result was delivered again";
    // The second delivery dates from when channel 2 was the one played channel of playlist a, so
    // it holds "Two" alone.
    ASSERT_EQ(results[1].size(), 1);
    EXPECT_EQ(results[1][0].channel.title, "Two");
    EXPECT_EQ(results[1][0].playlist.id, a.id);
    (void)b;
}
