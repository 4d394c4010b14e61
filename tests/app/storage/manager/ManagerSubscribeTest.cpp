/*
 * Follows subscriptions through their life for four kinds of source: a playlist address, the bytes
 * of a picked file, an Xtream account and a portal. The loopback server plays the remote side, and
 * counters in its handlers make a later update receive a different list from the first subscribe.
 * Results are checked on both sides, in the playlist and channel tables and in the provider's
 * records, with settle called before the records are read. The last test compares a large file
 * stored in batches with the same list stored in one go.
 */
#include "tests/app/storage/manager/ManagerFixture.h"

#include "app/model/M3UError.h"
#include "app/model/formats/M3UPlaylistDecoder.h"
#include "app/stb/STBPortal.h"
#include "app/xtream/XTCCredential.h"

using testsupport::runTask;

namespace {

class ManagerSubscribeTest : public ManagerFixture {};

} // namespace

TEST_F(ManagerSubscribeTest, SubscribeStoresPlaylistRecordAndRefusesADuplicateBeforeDownloading)
{
    server.serve("/list.m3u", reply(200, m3u({{"One", "http://s/1", "News"}, {"Two", "http://s/2", "Sport"}}, "http://g/guide.xml"),
                                    {{"ETag", "\"e1\""}}));
    M3U::Token::device().getOrCreate();
    makeManager();
    const QUrl url = server.url(QStringLiteral("/list.m3u"));
    // The portal's own title is given here, so it is used for the playlist; the picked file
    // further down has none and is named after its file.
    const M3U::Playlist stored = runTask(manager->subscribe(M3U::Portal{url, std::nullopt, QStringLiteral("Mine")}, 0x112233, true, std::nullopt));
    ASSERT_TRUE(stored.id);
    EXPECT_EQ(stored.title, "Mine");
    EXPECT_EQ(stored.order, 1);
    EXPECT_TRUE(stored.isShared);
    EXPECT_EQ(stored.color, 0x112233);
    // The quotes are part of an entity tag and have to be stored with it, or the server would not
    // recognise the tag when it is sent back.
    EXPECT_EQ(stored.configuration.etag, QStringLiteral("\"e1\""));
    EXPECT_EQ(stored.configuration.extm3uAttributes.value(u"x-tvg-url"), "http://g/guide.xml");
    EXPECT_TRUE(stored.configuration.shouldShowChannelThumbnail);
    EXPECT_EQ(channelsOf(*stored.id).size(), 2);
    settle();
    ASSERT_EQ(provider->subscriptions().size(), 1);
    EXPECT_EQ(provider->subscriptions()[0].url, url);

    try {
        // Title, colour and sharing all differ from the first call; the same address alone is
        // enough for the refusal.
        runTask(manager->subscribe(M3U::Portal{url, std::nullopt, QStringLiteral("Again")}, 0, false, std::nullopt));
        ADD_FAILURE() << "a duplicate was subscribed";
    } catch (const M3UError& error) {
        EXPECT_EQ(error.message(), "Playlist already subscribed.");
    }
    // Still only the request of the first subscribe, so the duplicate was found before any
    // download.
    EXPECT_EQ(server.requestCount("/list.m3u"), 1u);

    // A picked file: parsed from its bytes, no entity tag, the next order, its name as title.
    const QUrl file = QUrl::fromLocalFile(home.path() + QStringLiteral("/picked.m3u"));
    const QByteArray bytes = QByteArray::fromStdString(m3u({{"Local", "http://s/l", "X"}}));
    // Nothing is written at this path. The channels come from the bytes alone, and the URL serves
    // as the playlist's address and the source of its title: picked.m3u gives "picked".
    const M3U::Playlist picked = runTask(manager->subscribeM3U(file, bytes, std::nullopt, 0, clock->now(), false));
    EXPECT_EQ(picked.order, 2);
    EXPECT_EQ(picked.title, "picked");
    EXPECT_FALSE(picked.configuration.etag);
    EXPECT_TRUE(picked.configuration.extm3uAttributes.isEmpty());
}

TEST_F(ManagerSubscribeTest, UnsubscribeAndRenameReachThePlaylistAndItsRecord)
{
    server.serve("/list.m3u", reply(200, m3u({{"One", "http://s/1", "News"}})));
    M3U::Token::device().getOrCreate();
    makeManager();
    const QUrl url = server.url(QStringLiteral("/list.m3u"));
    const M3U::Playlist stored = runTask(manager->subscribe(M3U::Portal{url, std::nullopt, QStringLiteral("Old")}, 0, false, std::nullopt));
    settle();
    runTask(manager->rename(stored, QStringLiteral("New")));
    settle();
    EXPECT_EQ(playlist(url)->title, "New");
    ASSERT_EQ(provider->subscriptions().size(), 1);
    EXPECT_EQ(provider->subscriptions()[0].title, QStringLiteral("New"));

    // The playlist is read again because stored still carries the title from before the rename.
    runTask(manager->unsubscribe(*playlist(url), std::nullopt));
    settle();
    EXPECT_FALSE(playlist(url));
    EXPECT_TRUE(provider->subscriptions().isEmpty());
}

TEST_F(ManagerSubscribeTest, XtreamAccountSubscribesUpdatesAndUnsubscribes)
{
    int streamsServed = 0;
    // Answers by the action parameter. The first stream list has One and Two, and every later one
    // has only One, so the update below sees a channel leave the account. The counter is captured
    // by reference and must outlive the requests.
    server.route("GET", "/player_api.php", [&](const testsupport::LoopbackServer::Request& request) {
        Reply r;
        r.contentType = "application/json";
        if (request.param("action") == "get_live_categories")
            r.body = R"([{"category_id":"1","category_name":"News","parent_id":0}])";
        else if (request.param("action") == "get_live_streams") {
            ++streamsServed;
            r.body = streamsServed == 1
                ? R"([{"num":1,"name":"One","stream_type":"live","stream_id":11,"category_id":"1"},)"
                  R"({"num":2,"name":"Two","stream_type":"live","stream_id":12,"category_id":"1"}])"
                : R"([{"num":1,"name":"One","stream_type":"live","stream_id":11,"category_id":"1"}])";
        } else
            r.status = 404;
        return r;
    });
    M3U::Token::device().getOrCreate();
    makeManager();
    const XTC::Credential account = XTC::Credential::make(QStringLiteral("Portal"), server.url(QString()),
                                                          QStringLiteral("al ice+1"), QStringLiteral("p&ss"));
    // The playlist and its record as one step: a sync in between would take the playlist for one
    // unsubscribed elsewhere.
    const M3U::Playlist stored = runTask(manager->subscribe(account, 0, true));
    EXPECT_EQ(stored.type, M3U::PlaylistType::xtc);
    EXPECT_EQ(stored.url, account.playlistURL());
    EXPECT_FALSE(stored.configuration.shouldShowChannelThumbnail);
    ASSERT_EQ(channelsOf(*stored.id).size(), 2);
    // The stream itself carries only category_id 1; the group title comes from looking that id up
    // in the category list.
    EXPECT_EQ(channelsOf(*stored.id)[0].attributes.value(u"group-title"), "News");

    const QList<M3U::Channel> first = channelsOf(*stored.id);
    // Marks Two, the channel missing from the second stream list. As the first favourite it gets
    // position 1, which the update must leave as it is.
    runTask(manager->toggleFavorite(first[1], stored));
    runTask(manager->update(*playlist(stored.url), false));
    const QList<M3U::Channel> after = channelsOf(*stored.id);
    ASSERT_EQ(after.size(), 2) << "the favourite that left the account is kept";
    EXPECT_EQ(after[1].pIndex, 1);

    settle();
    ASSERT_EQ(provider->subscriptions().size(), 1);
    runTask(manager->unsubscribe(*playlist(stored.url), std::nullopt));
    settle();
    EXPECT_FALSE(playlist(stored.url));
    EXPECT_TRUE(provider->subscriptions().isEmpty());
}

TEST_F(ManagerSubscribeTest, PortalSubscribesUpdatesAndUnsubscribes)
{
    int channelLists = 0;
    // One path serves the whole exchange: handshake for a token, then genres, then channels. Here
    // the second channel list is longer than the first, so the update has to add a row where the
    // account test had one leave.
    server.route("GET", "/c/portal.php", [&](const testsupport::LoopbackServer::Request& request) {
        Reply r;
        r.contentType = "application/json";
        const std::string action = request.param("action");
        if (action == "handshake")
            r.body = R"({"js":{"token":"T0K3N"}})";
        else if (action == "get_genres")
            r.body = R"({"js":[{"id":"3","title":"News"}]})";
        else if (action == "get_all_channels") {
            ++channelLists;
            // The leading piece is made a std::string because string literals cannot be joined
            // with a plus sign. Two is appended from the second call on, and the last piece closes
            // the JSON in both cases.
            r.body = std::string(R"({"js":{"total_items":1,"max_page_items":14,"selected_item":0,"cur_page":0,"data":[)")
                + R"({"id":"1","name":"One","cmd":"ffmpeg http://s/one","tv_genre_id":"3","number":"1"})"
                + (channelLists == 1 ? "" : R"(,{"id":"2","name":"Two","cmd":"ffmpeg http://s/two","tv_genre_id":"3","number":"2"})")
                + "]}}";
        } else
            r.status = 404;
        return r;
    });
    M3U::Token::device().getOrCreate();
    makeManager();
    const STB::Portal portal(server.url(QStringLiteral("/c/")), QStringLiteral("00:1A:79:00:00:01"), QStringLiteral("Box"));
    const M3U::Playlist stored = runTask(manager->subscribe(portal, 0xABCDEF, false));
    EXPECT_EQ(stored.type, M3U::PlaylistType::stb);
    EXPECT_EQ(stored.url, portal.playlistURL());
    EXPECT_FALSE(stored.configuration.shouldShowChannelThumbnail);
    ASSERT_EQ(channelsOf(*stored.id).size(), 1);
    EXPECT_EQ(channelsOf(*stored.id)[0].urlString, "http://s/one");

    runTask(manager->update(*playlist(stored.url), false));
    EXPECT_EQ(channelsOf(*stored.id).size(), 2);

    settle();
    ASSERT_EQ(provider->subscriptions().size(), 1);
    runTask(manager->unsubscribe(*playlist(stored.url), std::nullopt));
    settle();
    EXPECT_FALSE(playlist(stored.url));
    EXPECT_TRUE(provider->subscriptions().isEmpty());
}

// A picked file's channels are stored while it is still being read. The playlist and its rows are
// those of a write of the whole list: later copies of a link in place of earlier ones, counts,
// groups and header, and a full-text index in step. A read that fails stores nothing.
TEST_F(ManagerSubscribeTest, APickedFileStoredWhileReadIsTheWholeListsPlaylist)
{
    // No device token is stored in this test, so the manager observes no subscription list and
    // starts no sync from it beside the write being checked.
    makeManager();
    // Large enough to be read in stretches and handed over in several batches; every 997th entry
    // repeats the link of one far before it.
    std::string text = "#EXTM3U x-tvg-url=\"http://g/guide.xml\"\n";
    for (int i = 0; i < 24000; ++i) {
        // For i = 9969 the link is 969, one already used. The first nine such entries would go
        // below zero, for example 996 - 9000, and std::max sends them to link 0 instead.
        const int link = i % 997 == 996 ? i - 9000 : i;
        // The 300 filler characters bring an entry to about 385 bytes, so 24000 of them pass the 8
        // MiB asserted below. The remainder by 13 spreads the channels over groups G0 to G12.
        text += "#EXTINF:-1 tvg-logo=\"http://l/" + std::string(300, 'x') + std::to_string(i) + ".png\" group-title=\"G"
            + std::to_string(i % 13) + "\",Channel " + std::to_string(i) + "\nhttp://s/" + std::to_string(std::max(link, 0)) + "\n";
    }
    const QByteArray bytes = QByteArray::fromStdString(text);
    ASSERT_GT(bytes.size(), 8 * 1024 * 1024);
    const QUrl file = QUrl::fromLocalFile(home.path() + QStringLiteral("/big.m3u"));
    // Stored first, the same list makes the second write index only its own rows.
    M3U::Playlist wholeList = newPlaylist(QUrl(QStringLiteral("http://whole/list.m3u")));
    // Size and header attributes are set by hand, so that the reference carries the values the
    // subscribe has to derive from the file.
    wholeList.configuration.size = bytes.size();
    wholeList.configuration.extm3uAttributes.insert(QStringLiteral("x-tvg-url"), QStringLiteral("http://g/guide.xml"));
    const M3U::Playlist reference = insert(wholeList, M3UPlaylistDecoder().parse(bytes, file).channels);
    const M3U::Playlist stored = runTask(manager->subscribeM3U(file, bytes, std::nullopt, 0, clock->now(), false));

    const std::optional<M3U::Playlist> read = playlist(file);
    ASSERT_TRUE(read);
    // Both the playlist read back and the one returned are checked, because the final count and
    // groups are known only when the read has ended and must reach both.
    for (const M3U::PlaylistConfiguration& configuration : {read->configuration, stored.configuration}) {
        // Counts the entries in the file, repeated links included, so it is higher than the number
        // of rows.
        EXPECT_EQ(configuration.numOfChannels, 24000);
        EXPECT_EQ(configuration.groups, reference.configuration.groups);
        EXPECT_EQ(configuration.size, bytes.size());
        EXPECT_FALSE(configuration.etag);
        EXPECT_EQ(configuration.extm3uAttributes, reference.configuration.extm3uAttributes);
    }
    const QList<M3U::Channel> rows = channelsOf(*stored.id);
    const QList<M3U::Channel> referenceRows = channelsOf(*reference.id);
    ASSERT_EQ(rows.size(), referenceRows.size());
    // 24 of the 24000 entries repeat an earlier link, which leaves 23976 rows. Without this check
    // the comparison could pass on a list that had no duplicates at all.
    ASSERT_LT(rows.size(), 24000);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        M3U::Channel row = rows[i];
        // The two lists are separate rows of separate playlists, so their ids must differ. Copying
        // them over lets the comparison cover all the other fields.
        row.id = referenceRows[i].id;
        row.playlistId = referenceRows[i].playlistId;
        ASSERT_EQ(row, referenceRows[i]) << i;
    }
    // Inserting this command into the column named like the table adds no row: SQLite checks the
    // full-text index and fails the statement if it finds it inconsistent.
    pool->write([](Database& db) { db.execute(QStringLiteral(R"(INSERT INTO "channel_ft"("channel_ft") VALUES ('integrity-check'))")); });
    const qint64 found = pool->read([](Database& db) {
        return db.fetchInt64(QStringLiteral(R"(SELECT count(*) FROM "channel_ft" WHERE "title" MATCH '"Channel 23999"')")).value_or(0);
    });
    // One match in the reference and one in the picked file's playlist. The inner quotes make the
    // query a phrase, so both words must stand next to each other.
    EXPECT_EQ(found, 2);

    // Entries without a single channel: the read's own error, and no playlist left behind.
    const QUrl empty = QUrl::fromLocalFile(home.path() + QStringLiteral("/empty.m3u"));
    // The #EXTINF line has no link after it, so it never becomes a channel.
    const QByteArray noChannels = QByteArray("#EXTM3U\n#EXTINF:-1,Lost\n");
    EXPECT_THROW(runTask(manager->subscribeM3U(empty, noChannels, std::nullopt, 0, clock->now(), false)), M3UError);
    EXPECT_FALSE(playlist(empty));
    EXPECT_EQ(playlists().size(), 2);
}
