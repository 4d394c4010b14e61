/*
 * Checks what subscribing to an Xtream account or a portal leaves behind: a playlist in the
 * database and a matching record at the provider. One loopback server answers for both kinds of
 * source, and its live streams wait on a shared future, so a test can stop a subscription halfway
 * and start a sync beside it. Tests build the manager after SetUp has stored a device token, drive
 * the subscribe task with runTask, and compare the stored playlists with the provider's
 * subscriptions. The refusals covered here come at three points: before any request, on a
 * duplicate playlist, and on a duplicate record.
 */
#include "tests/app/storage/manager/ManagerFixture.h"
#include "tests/app/storage/manager/LiveSourcesServer.h"

#include "app/model/M3UError.h"
#include "app/stb/STBError.h"
#include "app/stb/STBPortal.h"
#include "tests/support/Thrown.h"
#include "app/xtream/XTCCredential.h"

#include <QTest>

#include <future>


using testsupport::runTask;

namespace {

// An Xtream account and a portal on one loopback server. The live streams can be held back
// until the test lets them go.
class ManagerSubscribeAccountTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        storagetest::serveLiveSources(server, [this] {
            // The copy is taken when a request arrives, so that request waits on the future
            // current at that moment, even if holdStreams replaces the member later.
            std::shared_future<void> held = streamsHeld;
            held.wait();
        });
        // The token has to be stored before makeManager runs, because a manager created without
        // one does not observe the subscription list.
        deviceUUID = QUuid::fromString(M3U::Token::device().getOrCreate());
        // The promise starts unfulfilled. Fulfilling it here lets streams answer at once in tests
        // that never call holdStreams.
        releaseStreams();
    }
    // A promise can be fulfilled only once, so holding again needs a new one and a future taken
    // from it. Pair each call with one releaseStreams; a second set_value on the same promise
    // throws.
    void holdStreams()
    {
        streamsRelease = std::promise<void>();
        streamsHeld = streamsRelease.get_future().share();
    }
    void releaseStreams() { streamsRelease.set_value(); }

    XTC::Credential account(const QString& password = QStringLiteral("p&ss")) const
    {
        return XTC::Credential::make(std::nullopt, server.url(QString()), QStringLiteral("alice"), password);
    }
    STB::Portal portal() const { return STB::Portal(server.url(QStringLiteral("/c/")), QStringLiteral("00:1a:79:00:00:01")); }

    // Takes any source that subscribe has an overload for. The first call must store a playlist
    // and a record that agree on address, colour and sharing; the second must throw and leave both
    // counts at one.
    template <typename Source>
    void expectSubscribedOnce(const Source& source, const QUrl& url, M3U::PlaylistType type)
    {
        const M3U::Playlist stored = runTask(manager->subscribe(source, 0x22C85C, true));
        settle();
        EXPECT_EQ(stored.type, type);
        EXPECT_EQ(stored.url, url);
        EXPECT_EQ(stored.color, 0x22C85C);
        EXPECT_TRUE(stored.isShared);
        ASSERT_EQ(playlists().size(), 1);
        ASSERT_EQ(provider->subscriptions().size(), 1);
        EXPECT_EQ(provider->subscriptions()[0].color, 0x22C85C);
        EXPECT_TRUE(provider->subscriptions()[0].shared);
        EXPECT_EQ(provider->subscriptions()[0].playlistURL(), url);

        try {
            // The colour differs from the first call, so the refusal cannot depend on the
            // arguments being identical.
            runTask(manager->subscribe(source, 0, true));
            ADD_FAILURE() << "a duplicate was subscribed";
        } catch (const M3UError& error) {
            EXPECT_EQ(error.message(), "Playlist already subscribed.");
        }
        settle();
        EXPECT_EQ(playlists().size(), 1);
        EXPECT_EQ(provider->subscriptions().size(), 1);
    }

    QUuid deviceUUID;
    std::promise<void> streamsRelease;
    // Members are initialised in declaration order, so streamsRelease has to stay above this line.
    std::shared_future<void> streamsHeld = streamsRelease.get_future().share();
};

} // namespace

TEST_F(ManagerSubscribeAccountTest, AnAccountStoresOnePlaylistAndOneSharedRecord)
{
    makeManager();
    expectSubscribedOnce(account(), account().playlistURL(), M3U::PlaylistType::xtc);
}

TEST_F(ManagerSubscribeAccountTest, APortalStoresOnePlaylistAndOneSharedRecord)
{
    makeManager();
    expectSubscribedOnce(portal(), portal().playlistURL(), M3U::PlaylistType::stb);
}

TEST_F(ManagerSubscribeAccountTest, ARefusedRecordLeavesTheNewPlaylistStored)
{
    makeManager();
    runTask(manager->subscribe(account(), 0, true));
    // Same server and user, another password: another playlist, but the same record.
    try {
        runTask(manager->subscribe(account(QStringLiteral("other")), 0, true));
        ADD_FAILURE() << "the second record was added";
    } catch (const CKProviderError& error) {
        EXPECT_STREQ(error.what(), "Record already in CoreData.");
    }
    // The playlist was written before its record was refused and is not rolled back, so the caller
    // gets an error although the playlist exists.
    EXPECT_TRUE(playlist(account(QStringLiteral("other")).playlistURL()));
}

TEST_F(ManagerSubscribeAccountTest, ASyncOfAnOlderListAskedForMidwayKeepsTheNewAccount)
{
    // The older list names only a shared playlist whose download hangs, so a sync of it that
    // started at once would still be running when the account's playlist and record are written.
    std::promise<void> slowRelease;
    // A shared_future can be copied into the handler, which a plain future cannot.
    std::shared_future<void> slowHeld = slowRelease.get_future().share();
    server.route("GET", "/slow.m3u", [slowHeld](const testsupport::LoopbackServer::Request&) {
        slowHeld.wait();
        return reply(200, "#EXTM3U\n#EXTINF:-1,One\nhttp://s/1\n");
    });
    Subscription slow;
    slow.id = 4242;
    slow.kind = Subscription::Kind::m3u;
    slow.url = server.url(QStringLiteral("/slow.m3u"));
    slow.shared = true;
    makeManager();
    settle();
    runTask(manager->waitForSyncs());

    holdStreams();
    QCoro::Task<M3U::Playlist> subscribing = manager->subscribe(account(), 0, true);
    // Categories and live streams are both requested on this path, so two requests show that the
    // download is under way, while the held streams keep it from finishing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("/player_api.php") >= 2; }, 10000));
    manager->syncSubscriptions({slow}, deviceUUID);
    releaseStreams();
    const M3U::Playlist stored = runTask(std::move(subscribing));
    // Released only after the subscription has ended. A sync that had started at once would have
    // been waiting on this download all that time.
    slowRelease.set_value();
    settle();
    runTask(manager->waitForSyncs());

    const auto kept = playlist(account().playlistURL());
    ASSERT_TRUE(kept) << "the sync took the new account for an orphan";
    EXPECT_EQ(kept->id, stored.id) << "deleted and restored instead of kept";
    EXPECT_EQ(server.requestCount("/slow.m3u"), 0u) << "the older list was synced after the newer one";
}

TEST_F(ManagerSubscribeAccountTest, AMacWithAControlCharacterIsRefusedBeforeAnythingIsStored)
{
    makeManager();
    // In an HTTP header the CR LF would end the line and turn the rest into a header of its own.
    const STB::Portal forged(server.url(QStringLiteral("/c/")), QStringLiteral("00:1a\r\nX-Forged: 1"));
    const auto error = testsupport::thrown<STBError>([&] { runTask(manager->subscribe(forged, 0, true)); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "Invalid MAC address");
    settle();
    EXPECT_TRUE(playlists().isEmpty());
    EXPECT_TRUE(provider->subscriptions().isEmpty());
    EXPECT_EQ(server.requestCount("/c/portal.php"), 0u);
}
