/*
 * Checks how the loaded model of a playlist follows the database: its categories and current
 * channel, its size limit, favourites edited through the manager, and loads that overlap with
 * writes or with each other. The usual order is to insert rows, make the manager, build a
 * PlaylistInfo over the pool and the manager, and let the event loop turn before asking for the
 * current channel. The later cases start tasks without waiting for them, look at the state in
 * between, and finish them with runTask. The export case needs only the pool.
 */
#include "tests/app/storage/manager/ManagerFixture.h"

#include "app/model/export/M3UEncoder.h"
#include "app/storage/manager/M3UPlaylistExport.h"
#include "app/model/M3UError.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <future>

using testsupport::runTask;

namespace {

class PlaylistInfoTest : public ManagerFixture {
protected:
    std::unique_ptr<M3U::PlaylistInfo> load(const M3U::Playlist& p)
    {
        // Call makeManager() before this, as the info gets a plain pointer to the manager. The
        // fixture stays the owner, and the info has to be gone before TearDown drops the manager,
        // which holds for a local of the test.
        auto info = std::make_unique<M3U::PlaylistInfo>(p, pool, manager.get());
        QCoreApplication::processEvents(); // the current channel comes a turn later
        return info;
    }
    void setPlayed(const M3U::Channel& c, const QDateTime& date)
    {
        // Writes past the manager and the model. The id is dereferenced, so the channel has to
        // come from channelsOf() and not from channel().
        pool->write([&](Database& db) { M3UDatabase::setDatePlayed(db, *c.id, date); });
    }
};

} // namespace

TEST_F(PlaylistInfoTest, LoadsGroupsAndPicksTheCurrentChannel)
{
    QList<M3U::Channel> list = {channel("A", "u1", "News"), channel("B", "u2", ""), channel("C", "u3", "Sport"),
                                channel("D", "u4", "News")};
    M3U::Channel missing = channel("E", "u5");
    missing.attributes.remove(u"group-title");
    // The stored order becomes A, B, E, C, D. B has an empty group title and E has none at all,
    // and both must be counted in the same category.
    list.insert(2, missing);
    const M3U::Playlist p = insert(newPlaylist(QUrl(QStringLiteral("http://h/x.m3u"))), list);
    makeManager();
    auto info = std::make_unique<M3U::PlaylistInfo>(p, pool, manager.get());
    EXPECT_FALSE(info->channel()) << "set in a later turn";
    QCoreApplication::processEvents();
    QStringList names;
    for (const auto& category : info->categories())
        names << category.name() + QString::number(category.numberOfChannels);
    EXPECT_EQ(names, QStringList({"News2", QStringLiteral("\u23E4\u23E42"), "Sport1"}));
    ASSERT_TRUE(info->channel());
    EXPECT_EQ(info->channel()->urlString, "u1") << "nothing played: the first";
    EXPECT_TRUE(info->observed().channelsUpdated);

    const auto channels = channelsOf(*p.id);
    // Index 3 is C and index 1 is B, because E was put in between. C is written first and B
    // second, so the result also shows that the order of writing does not decide a tie.
    setPlayed(channels[3], clock->now());
    setPlayed(channels[1], clock->now()); // equal dates: the earlier in order wins
    setPlayed(channels[0], clock->now().addSecs(-60));
    // The dates went straight to the database, so the playlist is set again to make the model
    // choose from them.
    info->setPlaylist(p);
    QCoreApplication::processEvents();
    EXPECT_EQ(info->channel()->urlString, "u2");
    EXPECT_EQ(info->recents().size(), 3);
}

TEST_F(PlaylistInfoTest, LoadsAtMostTenThousandEnabledChannels)
{
    QList<M3U::Channel> list;
    for (int i = 0; i < 12000; ++i) {
        list.append(channel(QStringLiteral("C%1").arg(i), QStringLiteral("u%1").arg(i)));
        // Numbering the channels settles which of them fall past the limit: 0 to 9999 are loaded,
        // 10000 to 11999 are left out.
        list.last().index = i;
    }
    const M3U::Playlist p = insert(newPlaylist(QUrl(QStringLiteral("http://h/x.m3u"))), list);
    makeManager();
    const auto info = load(p);
    ASSERT_EQ(info->channels().size(), 10000);
    EXPECT_EQ(info->channels().last().urlString, "u9999");

    auto empty = load(insert(newPlaylist(QUrl(QStringLiteral("http://h/empty.m3u"))), {}));
    EXPECT_TRUE(empty->categories().isEmpty());
    EXPECT_FALSE(empty->channel());
}

TEST_F(PlaylistInfoTest, FavouritesTakeTheNextPositionAndLeaveGaps)
{
    QList<M3U::Channel> list = {channel("A", "u1"), channel("B", "u2"), channel("C", "u3"), channel("D", "u4")};
    const M3U::Playlist p = insert(newPlaylist(QUrl(QStringLiteral("http://h/x.m3u"))), list);
    makeManager();
    auto channels = channelsOf(*p.id);
    for (auto& c : channels) // every channel recently deleted: the first favourite still gets 1
        c = runTask(manager->markDeleted(c));
    // A deleted channel holds -1, as D still shows at the end. The highest position plus one would
    // therefore give 0 here, and 0 is what a channel has when it is no favourite.
    EXPECT_EQ(runTask(manager->toggleFavorite(channels[0], p)).pIndex, 1);
    EXPECT_EQ(runTask(manager->toggleFavorite(channels[1], p)).pIndex, 2);
    EXPECT_EQ(runTask(manager->toggleFavorite(channels[2], p)).pIndex, 3);
    // Read again so that the toggle starts from the stored position 2 and clears it.
    M3U::Channel second = channelsOf(*p.id)[1];
    EXPECT_EQ(runTask(manager->toggleFavorite(second, p)).pIndex, 0);
    QList<int> positions;
    for (const auto& c : channelsOf(*p.id))
        positions << c.pIndex;
    // A keeps 1 and C keeps 3: taking B out does not move the others up.
    EXPECT_EQ(positions, QList<int>({1, 0, 3, -1}));

    // Through the model: the edited channel is swapped into the lists.
    const auto info = load(p);
    QSignalSpy updated(&info->observed(), &M3U::PlaylistInfo::Observed::channelsUpdatedChanged);
    // D gets 4, one more than the highest position 3. The free position 2 is not filled.
    info->toggleFavorite(info->channels()[3]);
    // The edit may finish before the call returns, when both of its database steps are already
    // done by the time it awaits them: the signal may have come already.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated.count() > 0; }, 10000));
    EXPECT_EQ(info->channels()[3].pIndex, 4);
    // The category has its own channel list, which the edit must reach too. All four channels
    // share the default group, so D has index 3 here as well.
    EXPECT_EQ(info->categories()[0].channels()[3].pIndex, 4);
}

TEST_F(PlaylistInfoTest, ExportReadsTheStoredChannelsWithTheGuideHeader)
{
    M3U::Playlist p = newPlaylist(QUrl(QStringLiteral("http://h/x.m3u")));
    p.configuration.extm3uAttributes.insert(QStringLiteral("x-tvg-url"), QStringLiteral("http://g/x.xml"));
    // The returned playlist replaces the local one, because the export has to find the stored
    // channels of this row.
    p = insert(p, {channel("A", "http://s/a", "N"), channel("B", "http://s/b", "M")});
    const QByteArray bytes = runTask(M3UPlaylistExport::exportPlaylist(p, M3UExportType::m3uPlaylist, pool));
    EXPECT_TRUE(bytes.startsWith("#EXTM3U x-tvg-url=\"http://g/x.xml\"\n#EXTINF:-1 group-title=\"N\",A\nhttp://s/a"));
    // A type the export does not handle ends in an exception and not in empty bytes.
    EXPECT_THROW(runTask(M3UPlaylistExport::exportPlaylist(p, QStringLiteral("text/csv"), pool)), M3UError);
}

TEST_F(PlaylistInfoTest, LoadAndPlayHistoryLeaveTheCallerFreeWhileARefreshHoldsTheWriter)
{
    const M3U::Playlist p = insert(newPlaylist(QUrl(QStringLiteral("http://h/x.m3u"))),
                                   {channel("A", "u1"), channel("B", "u2"), channel("C", "u3")});
    const M3U::Playlist big = insert(newPlaylist(QUrl(QStringLiteral("http://h/big.m3u"))), {});
    makeManager();
    const M3U::Channel played = channelsOf(*p.id)[1];

    // A refresh of a large playlist, its transaction held open until the test ends it.
    QList<M3U::Channel> refreshed;
    for (int i = 0; i < 10000; ++i)
        refreshed.append(channel(QStringLiteral("R%1").arg(i), QStringLiteral("http://s/%1").arg(i)));
    std::promise<void> endRefresh;
    // A shared future can be copied into the block, which then holds a copy of its own. A plain
    // future could only be moved.
    std::shared_future<void> refreshMayEnd = endRefresh.get_future().share();
    // Atomic because the block runs on another thread: it waits for a promise that the test thread
    // sets later, and on the test thread that wait would never end.
    std::atomic<bool> refreshWritten = false;
    QCoro::Task<> refresh = pool->asyncWrite([&, refreshMayEnd](Database& db) {
        M3U::Playlist copy = big;
        M3UDatabase::replaceChannels(db, copy, refreshed, *big.id);
        refreshWritten = true;
        // Waiting inside the block keeps the transaction open, with the 10000 channels written but
        // not yet committed.
        refreshMayEnd.wait();
    });
    // Only once the rows are written is it certain that the load below meets a busy writer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshWritten.load(); }, 10000));

    // Whether the lists are there when the constructor returns depends on how fast the reader
    // was (an already finished read is taken without a wait); what matters is that they come
    // while the writer is held.
    M3U::PlaylistInfo info(p, M3U::PlaylistInfo::Loading::inBackground, pool, manager.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return info.observed().channelsUpdated; }, 10000));
    EXPECT_EQ(info.channels().size(), 3);
    EXPECT_EQ(info.channel()->urlString, "u1");

    // The save returns to the caller at once and is written after the refresh, in order.
    QCoro::Task<> save = manager->savePlayHistoryInBackground(played, clock->now());
    // The save has been handed over but cannot finish, as it needs the writer that the refresh
    // holds.
    EXPECT_FALSE(save.isReady());
    EXPECT_FALSE(refresh.isReady()) << "the refresh still holds the writer";
    // Has to come before the two waits: neither task can finish until the promise is set.
    endRefresh.set_value();
    runTask(std::move(refresh));
    runTask(std::move(save));
    EXPECT_EQ(channelsOf(*p.id)[1].datePlayed, clock->now());
    EXPECT_EQ(channelsOf(*big.id).size(), 10000);
}

TEST_F(PlaylistInfoTest, ALoadOvertakenByANewerOneIsDropped)
{
    const M3U::Playlist first = insert(newPlaylist(QUrl(QStringLiteral("http://h/1.m3u"))), {channel("A", "u1")});
    const M3U::Playlist second = insert(newPlaylist(QUrl(QStringLiteral("http://h/2.m3u"))), {channel("B", "u2"), channel("C", "u3")});
    makeManager();
    M3U::PlaylistInfo info(first, M3U::PlaylistInfo::Loading::now, pool, manager.get());
    QList<QStringList> applied;
    // Connected after the constructor has loaded the first playlist, so the list records only the
    // loads that follow.
    QObject::connect(&info, &M3U::PlaylistInfo::channelsChanged, [&] {
        QStringList urls;
        for (const auto& c : info.channels())
            urls << c.urlString;
        applied << urls;
    });

    QCoro::Task<> older = info.loadInBackground(first);
    QCoro::Task<> newer = info.loadInBackground(second);
    // The older load is awaited as well, so that a late result from it would show up as a second
    // entry. Exactly one change is allowed, that of the second playlist.
    runTask(std::move(newer));
    runTask(std::move(older));
    EXPECT_EQ(applied, QList<QStringList>({{"u2", "u3"}}));

    // A blocking load is newer than every background load before it.
    QCoro::Task<> overtaken = info.loadInBackground(second);
    // Returns with u1 in place while the background load is still pending. When that one ends, its
    // u2 and u3 must not replace the newer result.
    info.load(first);
    runTask(std::move(overtaken));
    EXPECT_EQ(applied.last(), QStringList({"u1"}));
}
