/*
 * Checks when a playlist is due for a refresh, how many refreshes run side by side, and where a
 * play is saved once the channel's row has been replaced or deleted. The first case asks isDue
 * directly with made-up ages. The other two put rows in the database and let the manager work on
 * them, one against the loopback server and one with direct writes in between.
 */
#include "tests/app/storage/manager/ManagerFixture.h"

using testsupport::runTask;

namespace {

class ManagerRefreshTest : public ManagerFixture {};

} // namespace

TEST_F(ManagerRefreshTest, DueOnlyAfterTheIntervalHasPassed)
{
    using F = M3U::RefreshFrequency;
    const QDateTime now = clock->now();
    // The interval has to be exceeded, not just reached: a daily playlist is not due after 86400
    // seconds, one day, but is after 86401. 604801 is a week and a second, and 2592000 is exactly
    // 30 days, so the monthly one is not due yet. An age of -100 means updated in the future,
    // which is not due either.
    struct Case {
        qint64 secondsAgo;
        // With no frequency of its own a playlist follows the fallback. One that is set wins, even
        // when it is disabled and the fallback is daily.
        std::optional<F> own;
        F fallback;
        bool local;
        bool due;
    } cases[] = {
        {86400, F::daily, F::disabled, false, false},  {86401, F::daily, F::disabled, false, true},
        {86401, std::nullopt, F::daily, false, true},  {86401, std::nullopt, F::disabled, false, false},
        {10'000'000, F::disabled, F::daily, false, false}, {86401, F::daily, F::daily, true, false},
        {-100, F::daily, F::daily, false, false},      {604801, F::weekly, F::disabled, false, true},
        {2592000, F::monthly, F::disabled, false, false},
    };
    for (const Case& c : cases) {
        M3U::Playlist p = newPlaylist(c.local ? QUrl::fromLocalFile(QStringLiteral("/tmp/x.m3u")) : QUrl(QStringLiteral("http://h/x.m3u")));
        p.updated = now.addSecs(-c.secondsAgo);
        p.configuration.refreshFrequency = c.own;
        EXPECT_EQ(M3U::Manager::isDue(p, c.fallback, now), c.due) << c.secondsAgo << " s, local " << c.local;
    }
}

TEST_F(ManagerRefreshTest, TwentyFiveDuePlaylistsRefreshTenAtATime)
{
    Reply slow = reply(200, m3u({{"One", "http://s/1", "News"}}));
    // The delay makes the refreshes of one batch overlap, so that the number running can climb to
    // its peak.
    slow.delayMs = 60;
    for (int i = 0; i < 25; ++i) {
        const std::string path = "/p" + std::to_string(i) + ".m3u";
        server.serve(path, slow);
        M3U::Playlist p = newPlaylist(server.url(QString::fromStdString(path)));
        // Two days old with a daily frequency of its own, so it is due although the fallback
        // passed below is disabled.
        p.updated = clock->now().addDays(-2);
        p.configuration.refreshFrequency = M3U::RefreshFrequency::daily;
        insert(p, {channel("Old", "http://s/old")});
    }
    M3U::Playlist fresh = newPlaylist(server.url(QStringLiteral("/fresh.m3u"))); // not due
    insert(fresh, {});
    makeManager();
    std::vector<int> sizes;
    QObject::connect(manager.get(), &M3U::Manager::playlistsInUpdatingChanged,
                     [&](const QList<M3U::Playlist>& list) { sizes.push_back(int(list.size())); });
    runTask(manager->refreshDuePlaylists(M3U::RefreshFrequency::disabled));

    std::vector<int> rounds; // the peak of each stretch between two idle moments
    int peak = 0;
    // Each return to 0 closes a round and starts a new peak. The 25 playlists go in batches of 10,
    // 10 and 5. If the next refresh began as soon as one ended, the list would not empty in
    // between and there would be a single round.
    for (int size : sizes) {
        peak = std::max(peak, size);
        if (size == 0) {
            rounds.push_back(peak);
            peak = 0;
        }
    }
    EXPECT_EQ(rounds, (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(server.requestCount("/fresh.m3u"), 0u);
    for (const auto& p : playlists()) {
        // The fresh playlist was stored without channels and not fetched, so first() would have
        // nothing to return.
        if (p.url.path() != "/fresh.m3u") {
            EXPECT_EQ(channelsOf(*p.id).first().title, "One");
        }
    }
}

TEST_F(ManagerRefreshTest, PlayHistoryFollowsTheRowAndNeverBringsADeletedOneBack)
{
    const M3U::Playlist p = insert(newPlaylist(QUrl(QStringLiteral("http://h/x.m3u"))), {channel("A", "http://s/a")});
    // Keeps the id and url the channel has now. The saves below all use this copy, whatever
    // happens to the row in the meantime.
    M3U::Channel held = channelsOf(*p.id).first();
    makeManager();
    const QDateTime played = clock->now();
    manager->savePlayHistory(held, played);
    EXPECT_EQ(channelsOf(*p.id).first().datePlayed, played);

    // The row was replaced under a new id (an update): the play goes to the same URL.
    pool->write([&](Database& db) {
        M3U::Playlist copy = p;
        M3UDatabase::replaceChannels(db, copy, {channel("A", "http://s/a")}, *p.id);
    });
    manager->savePlayHistory(held, played.addSecs(5));
    // Five seconds later than the first play, so the date cannot be mistaken for the one saved
    // before.
    EXPECT_EQ(channelsOf(*p.id).first().datePlayed, played.addSecs(5));

    pool->write([&](Database& db) { M3UDatabase::deletePlaylists(db, p.url); });
    // Neither the old id nor the url leads to a row now, and the save must not insert one.
    manager->savePlayHistory(held, played.addSecs(10));
    EXPECT_TRUE(channelsOf(*p.id).isEmpty());
}
