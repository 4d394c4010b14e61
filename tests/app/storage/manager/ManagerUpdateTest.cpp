/*
 * Checks what an update of a stored playlist replaces and what it has to keep. storedWithMarks
 * writes a playlist whose channels are favourites, deleted or played, a test sets the server's
 * answer, and the rows after the update are compared with those before. Successful updates must
 * carry the user's marks and group flags over to the fresh list. Updates that fail, by status,
 * transfer or missing account, must leave the rows as they were and take the playlist off the
 * updating list.
 */
#include "tests/app/storage/manager/ManagerFixture.h"

#include "app/model/M3UError.h"
#include "app/model/download/M3UDecoder.h"
#include "app/stb/STBError.h"

#include "platform/net/RequestDeadline.h"
#include "platform/settings/AppDefaults.h"

using testsupport::runTask;

namespace {

class ManagerUpdateTest : public ManagerFixture {
protected:
    // A stored playlist whose channels carry the user's marks, served from /list.m3u.
    M3U::Playlist storedWithMarks()
    {
        M3U::Playlist p = newPlaylist(server.url(QStringLiteral("/list.m3u")));
        p.configuration.etag = QStringLiteral("v1");
        QList<M3U::Channel> channels = {
            channel("Fav", "http://s/fav"), channel("Deleted", "http://s/del"), channel("Played", "http://s/played", "Sport"),
            channel("FavGone", "http://s/favgone"), channel("DelGone", "http://s/delgone"),
        };
        // A positive pIndex is a favourite's position and -1 marks a deleted channel. Fav and
        // Deleted have links that the fresh list in the first test still contains, while FavGone
        // and DelGone have links that it drops.
        channels[0].pIndex = 3;
        channels[0].datePlayed = clock->now().addDays(-1);
        channels[1].pIndex = -1;
        channels[2].datePlayed = clock->now().addDays(-2);
        channels[3].pIndex = 1;
        channels[4].pIndex = -1;
        M3U::Playlist stored = insert(p, channels);
        // The user switched "Sport" off.
        for (auto& group : stored.configuration.groups)
            group.enabled = group.name != QStringLiteral("Sport");
        // The loop above changed only this copy, so the flags are written back to make the
        // database agree with the playlist returned.
        pool->write([&](Database& db) { M3UDatabase::setConfiguration(db, *stored.id, stored.configuration); });
        return stored;
    }

    // Returns the first match. If there is none, it records a failure and hands back an empty
    // channel.
    M3U::Channel byURL(const QList<M3U::Channel>& channels, const QString& url)
    {
        for (const auto& c : channels)
            if (c.urlString == url)
                return c;
        ADD_FAILURE() << "no channel " << url.toStdString();
        return {};
    }
};

} // namespace

TEST_F(ManagerUpdateTest, MarksSurviveAnUpdateDuplicatesIncluded)
{
    const M3U::Playlist stored = storedWithMarks();
    // Noted before the update, to show later that the favourite's row was kept and not deleted and
    // inserted again.
    const qint64 oldFavoriteId = *byURL(channelsOf(*stored.id), "http://s/favgone").id;
    // The fresh list: "Fav" twice, "Deleted" and "Played" still there, a new group, two gone.
    server.serve("/list.m3u", reply(200,
                                    m3u({{"Fav", "http://s/fav", "News"},
                                         {"Deleted", "http://s/del", "News"},
                                         {"Played", "http://s/played", "Sport"},
                                         {"Fav again", "http://s/fav", "Kids"}}),
                                    {{"ETag", "v2"}}));
    makeManager();
    // Moving the clock an hour on makes the new update time differ from the old one. The play
    // dates were set by the earlier clock, so the checks below subtract the 3600 seconds again.
    clock->set(clock->now().addSecs(3600));
    const M3U::Playlist updated = runTask(manager->update(stored, true));

    const QList<M3U::Channel> channels = channelsOf(*stored.id);
    // DelGone is the one that disappears: a deleted channel is not kept once its link has left the
    // list, while a favourite is.
    ASSERT_EQ(channels.size(), 4); // fav (one row), deleted, played, the gone favourite
    const M3U::Channel fav = byURL(channels, "http://s/fav");
    EXPECT_EQ(fav.pIndex, 3);
    EXPECT_EQ(fav.datePlayed, clock->now().addSecs(-3600).addDays(-1));
    EXPECT_EQ(fav.title, "Fav again") << "the row kept is the last copy, and it has the marks";
    EXPECT_EQ(byURL(channels, "http://s/del").pIndex, -1);
    EXPECT_EQ(byURL(channels, "http://s/played").datePlayed, clock->now().addSecs(-3600).addDays(-2));
    const M3U::Channel favGone = byURL(channels, "http://s/favgone");
    EXPECT_EQ(favGone.pIndex, 1);
    EXPECT_EQ(favGone.id, oldFavoriteId);

    EXPECT_EQ(updated.configuration.etag, QStringLiteral("v2"));
    EXPECT_EQ(updated.updated, clock->now());
    EXPECT_TRUE(updated.configuration.extm3uAttributes.isEmpty());
    const auto stillStored = playlist(stored.url);
    ASSERT_TRUE(stillStored);
    QStringList groups;
    for (const auto& group : stillStored->configuration.groups)
        groups << group.name + (group.enabled ? "+" : "-");
    // Groups follow the order of the fresh list. Sport is matched by name and stays off, and Kids,
    // which is new, starts switched on.
    EXPECT_EQ(groups, QStringList({"News+", "Sport-", "Kids+"}));
    // Four fresh entries, with both copies of Fav counted, and the kept FavGone make five,
    // although only four rows are stored.
    EXPECT_EQ(stillStored->configuration.numOfChannels, 5);
    EXPECT_TRUE(manager->playlistsInUpdating().isEmpty());
    EXPECT_FALSE(manager->isInUpdating());
}

// Lists read before commas inside quoted values were kept stored "News, Sports" as "News  Sports":
// a group switched off then stays off.
TEST_F(ManagerUpdateTest, AGroupStoredWithItsCommaReadAsASpaceKeepsItsFlag)
{
    M3U::Playlist p = newPlaylist(server.url(QStringLiteral("/list.m3u")));
    // Two spaces stand between the words: one in place of the comma and the one that followed it.
    M3U::Playlist stored = insert(p, {channel("A", "http://s/a", "News  Sports"), channel("B", "http://s/b", "Kids")});
    for (auto& group : stored.configuration.groups)
        group.enabled = false;
    pool->write([&](Database& db) { M3UDatabase::setConfiguration(db, *stored.id, stored.configuration); });
    server.serve("/list.m3u", reply(200, m3u({{"A", "http://s/a", "News, Sports"}, {"C", "http://s/c", "Kids, Teens"}})));
    makeManager();
    runTask(manager->update(stored, true));

    const auto updated = playlist(stored.url);
    ASSERT_TRUE(updated);
    QStringList groups;
    for (const auto& group : updated->configuration.groups)
        groups << group.name + (group.enabled ? "+" : "-");
    // "News, Sports" with its comma read as a space equals the stored name, so it stays off.
    // "Kids, Teens" becomes "Kids  Teens", which is not the stored "Kids", so it counts as a new
    // group and is on.
    EXPECT_EQ(groups, QStringList({"News, Sports-", "Kids, Teens+"}));
}

TEST_F(ManagerUpdateTest, NotModifiedMovesOnlyTheUpdateTimeAndAForcedUpdateDownloads)
{
    const M3U::Playlist stored = storedWithMarks();
    const QList<M3U::Channel> before = channelsOf(*stored.id);
    server.route("GET", "/list.m3u", [](const testsupport::LoopbackServer::Request& request) {
        // Only a request that carries the stored tag gets the 304. The forced update must leave
        // the tag out, or it would receive no list to store.
        if (request.header("If-None-Match") == "v1")
            return reply(304, "");
        return reply(200, m3u({{"Only", "http://s/only", "News"}}, "http://g/x.xml"), {{"ETag", "v2"}});
    });
    makeManager();
    clock->set(clock->now().addDays(2));
    const M3U::Playlist touched = runTask(manager->update(stored, false));
    EXPECT_EQ(touched.updated, clock->now());
    const auto afterTouch = playlist(stored.url);
    EXPECT_EQ(afterTouch->updated, clock->now());
    EXPECT_EQ(afterTouch->configuration.etag, QStringLiteral("v1"));
    EXPECT_EQ(afterTouch->configuration.numOfChannels, 5);
    EXPECT_EQ(channelsOf(*stored.id), before);

    // The playlist passed in still has the tag v1, so it is the force flag alone that brings a
    // download here.
    const M3U::Playlist forced = runTask(manager->update(*afterTouch, true));
    EXPECT_EQ(forced.configuration.etag, QStringLiteral("v2"));
    EXPECT_EQ(forced.configuration.extm3uAttributes.value(u"x-tvg-url"), "http://g/x.xml");
    EXPECT_EQ(channelsOf(*stored.id).size(), 3); // the fresh channel and the two kept favourites
}

TEST_F(ManagerUpdateTest, AFailedUpdateWritesNothingAndLeavesTheUpdatingList)
{
    const M3U::Playlist stored = storedWithMarks();
    const QList<M3U::Channel> before = channelsOf(*stored.id);
    // The body is a valid list, so only the status can make this update fail.
    server.serve("/list.m3u", reply(500, m3u({{"X", "http://s/x", "N"}})));
    makeManager();
    QSignalSpy spy(manager.get(), &M3U::Manager::isInUpdatingChanged);
    EXPECT_THROW(runTask(manager->update(stored, true)), M3UDownloadError);
    EXPECT_EQ(channelsOf(*stored.id), before);
    // One signal when the update starts and one when it ends. The second has to come on the error
    // path too, or the manager would look busy for good.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_TRUE(spy[0][0].toBool());
    EXPECT_FALSE(spy[1][0].toBool());

    M3U::Playlist portal = stored;
    portal.type = M3U::PlaylistType::stb; // no "mac" item: no account
    EXPECT_THROW(runTask(manager->update(portal, false)), STBError);
    EXPECT_TRUE(manager->playlistsInUpdating().isEmpty());
}

TEST_F(ManagerUpdateTest, ATransferFailureFailsTheUpdateAndKeepsTheStoredChannels)
{
    const M3U::Playlist stored = storedWithMarks();
    const QList<M3U::Channel> before = channelsOf(*stored.id);
    // This deadline is what ends the trickling body; the other two cases fail without it.
    platform::settings::AppDefaults<qint64>::setValueForKey(500, platform::net::RequestDeadlineKey::playlist);
    std::string fresh = m3u({{"X", "http://s/x", "N"}});
    // Repeats the list until the body has at least 4096 bytes, so that there is enough of it to
    // cut in the middle or to send slowly.
    while (fresh.size() < 4096)
        fresh += m3u({{"X", "http://s/x", "N"}});
    // The header announces gzip but the body is plain text, so decoding it fails.
    Reply brokenGzip = reply(200, fresh, {{"Content-Encoding", "gzip"}});
    Reply cut = reply(200, fresh);
    cut.dropMidBody = true;
    Reply trickle = reply(200, fresh);
    trickle.trickleMs = 50;
    const struct {
        const char* name;
        Reply reply;
        platform::net::HttpError::Kind kind;
    } cases[] = {
        {"a content encoding that does not decode", brokenGzip, platform::net::HttpError::Kind::Network},
        {"a connection closed mid-body", cut, platform::net::HttpError::Kind::Network},
        {"a body that trickles past the deadline", trickle, platform::net::HttpError::Kind::Timeout},
    };
    makeManager();
    // All cases run on the same manager and playlist, so each failure also has to leave a state
    // from which the next update can start.
    for (const auto& c : cases) {
        server.serve("/list.m3u", c.reply);
        try {
            runTask(manager->update(stored, true));
            ADD_FAILURE() << c.name << ": the update succeeded";
        } catch (const platform::net::HttpError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
        }
        EXPECT_EQ(channelsOf(*stored.id), before) << c.name;
        EXPECT_TRUE(manager->playlistsInUpdating().isEmpty()) << c.name;
    }
}

TEST_F(ManagerUpdateTest, ASecondUpdateJoinsTheRunningOneAndAFavouriteSetMeanwhileSurvives)
{
    const M3U::Playlist stored = storedWithMarks();
    Reply slow = reply(200, m3u({{"Fav", "http://s/fav", "News"}, {"Played", "http://s/played", "News"}}));
    // The delay keeps the first update waiting long enough for the second call and the new
    // favourite to come in.
    slow.delayMs = 300;
    server.serve("/list.m3u", slow);
    makeManager();
    const M3U::Channel played = byURL(channelsOf(*stored.id), "http://s/played");

    // A QCoro task starts when it is called, not when it is awaited, so both updates are under way
    // before either is waited for.
    QCoro::Task<M3U::Playlist> first = manager->update(stored, true);
    QCoro::Task<M3U::Playlist> second = manager->update(stored, true);
    const M3U::Channel favourite = runTask(manager->toggleFavorite(played, stored)); // while both wait
    // Fav already holds position 3, the highest in use, so the new favourite goes to 4.
    EXPECT_EQ(favourite.pIndex, 4);
    // The task cannot be copied, so it is moved into runTask.
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(server.requestCount("/list.m3u"), 1u);
    // The mark was set after the update had begun. It survives only if the update takes the marks
    // as they are when it writes, not as they were at its start.
    EXPECT_EQ(byURL(channelsOf(*stored.id), "http://s/played").pIndex, 4);
}
