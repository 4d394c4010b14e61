// The favourites, history and recently deleted requests: rows, orders and limits.
#include "tests/app/storage/database/PlaylistDatabaseFixture.h"

#include <gtest/gtest.h>

using platform::sql::Database;

namespace {
// Playlist a is inserted first but has order 2, while b has order 1, so sorting by row and sorting
// by order give different results. The tests can then tell which one a request uses.
class M3URequestsTest : public PlaylistDatabaseFixture {
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so it is called by hand, before the fixture's
        // insert is used.
        PlaylistDatabaseFixture::SetUp();
        QList<M3U::Channel> list;
        for (int i = 0; i < 8; ++i)
            list << makeChannel(QString("A%1").arg(i), QString("http://a/%1").arg(i));
        a = insert(makePlaylist("http://example.com/a.m3u", 2), list);
        list.clear();
        for (int i = 0; i < 3; ++i)
            list << makeChannel(QString("B%1").arg(i), QString("http://b/%1").arg(i));
        b = insert(makePlaylist("http://example.com/b.m3u", 1), list);
        // Titles are unique across both playlists thanks to their A and B prefixes, so one map can
        // serve both.
        for (const auto& channel : channelsOf(*a.id))
            ids[channel.title] = *channel.id;
        for (const auto& channel : channelsOf(*b.id))
            ids[channel.title] = *channel.id;
    }

    // Plays the channels in this order, a minute apart.
    void play(const QStringList& titles)
    {
        // The whole sequence is one write. The first title gets 12:00, the second 12:01 and so on,
        // which makes the last one the most recent.
        pool->write([&](Database& db) {
            QDateTime when(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());
            for (const auto& title : titles) {
                // Titles have to be among those SetUp created: for an unknown one the map would
                // give id 0.
                M3UDatabase::setDatePlayed(db, ids.value(title), when);
                when = when.addSecs(60);
            }
        });
    }

    void setPIndex(const QString& title, int pIndex)
    {
        pool->write([&](Database& db) { M3UDatabase::setFavoritePosition(db, ids.value(title), pIndex); });
    }

    // A request names its result type as Value and does its own fetching, so one helper covers the
    // different requests.
    template <typename Request>
    typename Request::Value fetch(const Request& request)
    {
        return pool->read([&](Database& db) { return request.fetch(db); });
    }

    static QStringList titles(const QList<M3U::Recent>& recents)
    {
        QStringList list;
        for (const auto& recent : recents)
            list << recent.channel.title;
        return list;
    }

    M3U::Playlist a;
    M3U::Playlist b;
    QHash<QString, qint64> ids;
};
} // namespace

TEST_F(M3URequestsTest, PlaylistsComeByOrder)
{
    const auto playlists = fetch(M3UPlaylistRequest());
    ASSERT_EQ(playlists.size(), 2);
    EXPECT_EQ(playlists[0], b);
    EXPECT_EQ(playlists[1], a);
}

TEST_F(M3URequestsTest, FavouritesArePositivePositionsInTableOrderWithTheirPlaylist)
{
    // Positions are given in an order that matches neither the rows nor the result: A5 has 1, B0
    // has 2 and A2 has 7. A3 with -1 must stay out.
    setPIndex("A5", 1);
    setPIndex("A2", 7);
    setPIndex("B0", 2);
    setPIndex("A3", -1);
    const auto favorites = fetch(M3UFavoriteRequest());
    QStringList order;
    for (const auto& favorite : favorites) {
        order << favorite.channel.title;
        ASSERT_TRUE(favorite.playlist);
        EXPECT_EQ(favorite.playlist->id, favorite.channel.playlistId);
    }
    EXPECT_EQ(order, (QStringList{"A2", "A5", "B0"})); // by row, not by position
    EXPECT_EQ(favorites[2].playlist, b);
}

TEST_F(M3URequestsTest, HistoryIsMostRecentFirstWithinItsLimit)
{
    // B2 is played last, at 12:04, and A0 first, at 12:00. The expected list is this one reversed.
    play({"A0", "B1", "A4", "A1", "B2"});
    setPIndex("A4", -1); // recently deleted and played: in both lists
    EXPECT_EQ(titles(fetch(M3URecentRequest{100})), (QStringList{"B2", "A1", "A4", "B1", "A0"}));
    EXPECT_EQ(titles(fetch(M3URecentRequest{2})), (QStringList{"B2", "A1"}));
    EXPECT_TRUE(fetch(M3URecentRequest{0}).isEmpty());
    // SQLite takes a negative LIMIT as no limit, so passing -1 straight through would return the
    // five played rows instead of none.
    EXPECT_TRUE(fetch(M3URecentRequest{-1}).isEmpty());
    EXPECT_EQ(titles(fetch(M3URecentlyDeletedRequest{100})), QStringList{"A4"});

    const auto recents = fetch(M3URecentRequest{1});
    EXPECT_EQ(recents[0].playlist, b);
}

TEST_F(M3URequestsTest, RecentlyDeletedComeInTableOrderWithinTheirLimit)
{
    // Marked out of table order, so the expected order cannot come from the order of the writes.
    for (const char* title : {"A6", "A1", "B0", "A3"})
        setPIndex(title, -1);
    EXPECT_EQ(titles(fetch(M3URecentlyDeletedRequest{100})), (QStringList{"A1", "A3", "A6", "B0"}));
    EXPECT_EQ(titles(fetch(M3URecentlyDeletedRequest{2})), (QStringList{"A1", "A3"}));
}

TEST_F(M3URequestsTest, APlaylistsRecentsAreItsOwnLastFour)
{
    // Six channels of a are played, so A0 and A1 drop off its four. The plays of b in between do
    // not use up places, and b with two plays gives just two rows.
    play({"A0", "A1", "B0", "A2", "A3", "A4", "B1", "A5"});
    EXPECT_EQ(titles(fetch(M3U::Recent::request(*a.id))), (QStringList{"A5", "A4", "A3", "A2"}));
    EXPECT_EQ(titles(fetch(M3U::Recent::request(*b.id))), (QStringList{"B1", "B0"}));
    // An id without a playlist gives an empty list, not an error.
    EXPECT_TRUE(fetch(M3U::Recent::request(12345)).isEmpty());
}

TEST_F(M3URequestsTest, RequestsCompareByTheirParameters)
{
    // Equality decides whether a query's update restarts its observation, so requests with
    // different parameters must not compare equal.
    EXPECT_EQ(M3URecentRequest{100}, M3URecentRequest{100});
    EXPECT_FALSE(M3URecentRequest{100} == M3URecentRequest{4});
    EXPECT_EQ(M3UFavoriteRequest(), M3UFavoriteRequest());
    EXPECT_FALSE(M3U::Recent::request(1) == M3U::Recent::request(2));
}
