// The media controls: command registration and the MPRIS interface as a D-Bus client sees it.
#include "Orvane/nowplaying/MprisService.h"
#include "Orvane/nowplaying/NowPlayableBehavior.h"
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/player/QVPlayer.h"

#include "tests/Orvane/player/PlayerTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempHome.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvanetest;

TEST(NowPlayableBehaviorTest, RegistersOnlyTheListedCommands)
{
    NowPlayableBehavior behavior;
    int calls = 0;
    auto handler = [&](NowPlayableCommand, const NowPlayableCommandEvent&) { ++calls; return RemoteCommandHandlerStatus::success; };
    try {
        behavior.registerCommands({}, {}, handler);
        FAIL();
    } catch (const NowPlayableError& e) {
        EXPECT_STREQ(e.what(), "At least one remote command must be registered.");
    }
    behavior.registerCommands(MPVPlayer::liveCommands(), {}, handler);
    auto& centre = MprisService::shared();
    EXPECT_TRUE(centre.hasTarget(NowPlayableCommand::play));
    EXPECT_FALSE(centre.hasTarget(NowPlayableCommand::skipForward));
    EXPECT_EQ(centre.invoke(NowPlayableCommand::skipForward), RemoteCommandHandlerStatus::commandFailed);
    behavior.registerCommands({NowPlayableCommand::pause}, {}, handler);
    EXPECT_FALSE(centre.hasTarget(NowPlayableCommand::play));
    centre.invoke(NowPlayableCommand::pause);
    EXPECT_EQ(calls, 1);
}

namespace {
// A D-Bus client on its own connection, waiting without blocking the loop the service runs on.
class MprisClient {
public:
    MprisClient() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "mpris-test-client")) {}
    ~MprisClient() { QDBusConnection::disconnectFromBus("mpris-test-client"); }
    bool connected() const { return bus_.isConnected(); }

    QVariant property(const QString& name)
    {
        auto call = QDBusMessage::createMethodCall(service(), path(), "org.freedesktop.DBus.Properties", "Get");
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << name;
        QDBusMessage reply = wait(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    QDBusMessage setProperty(const QString& name, const QVariant& value)
    {
        auto call = QDBusMessage::createMethodCall(service(), path(), "org.freedesktop.DBus.Properties", "Set");
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << name << QVariant::fromValue(QDBusVariant(value));
        return wait(call);
    }
    QDBusMessage callPlayer(const QString& method, const QVariantList& args = {})
    {
        auto call = QDBusMessage::createMethodCall(service(), path(), "org.mpris.MediaPlayer2.Player", method);
        call.setArguments(args);
        return wait(call);
    }

private:
    static QString service() { return MprisService::shared().serviceName(); }
    static QString path() { return QStringLiteral("/org/mpris/MediaPlayer2"); }
    QDBusMessage wait(const QDBusMessage& call)
    {
        QDBusPendingCall pending = bus_.asyncCall(call, 3000);
        waitUntil([&] { return pending.isFinished(); }, 4000);
        return pending.reply();
    }
    QDBusConnection bus_;
};
} // namespace

TEST(MprisTest, AnswersADBusClient)
{
    testsupport::TempHome home;
    ScopedPlayerStorage storage;
    MprisClient client;
    if (!client.connected() || !QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";

    LogCapture logs;
    MPVPlayer player;
    startHeadless(player);
    player.play({item(QUrl::fromLocalFile(testsupport::media::multiTrackClip()), QStringLiteral("Film"))}, 0);
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::playing; }));
    ASSERT_TRUE(MprisService::shared().isRegistered());

    QVariantMap metadata;
    ASSERT_TRUE(waitUntil([&] {
        metadata = qdbus_cast<QVariantMap>(client.property("Metadata"));
        return metadata.value("xesam:title").toString() == "Film";
    }));
    EXPECT_EQ(client.property("PlaybackStatus").toString(), "Playing");
    EXPECT_NEAR(metadata.value("mpris:length").toLongLong(), 3000000, 100000);
    EXPECT_TRUE(client.property("CanSeek").toBool());

    client.callPlayer("Seek", {QVariant::fromValue(qlonglong(1000000))});
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: seek -- [\"1.0\", \"relative+exact\"]"); }));

    const auto trackId = metadata.value("mpris:trackid").value<QDBusObjectPath>();
    client.callPlayer("SetPosition", {QVariant::fromValue(trackId), QVariant::fromValue(qlonglong(2000000))});
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: seek -- [\"2.0\", \"absolute+exact\"]"); }));

    client.callPlayer("Pause");
    ASSERT_TRUE(waitUntil([&] { return client.property("PlaybackStatus").toString() == "Paused"; }));
    EXPECT_EQ(player.playerState(), MPVPlayer::PlayerState::paused);

    player.quit();
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::shutDown; }));
}

namespace {
// A player of films served over loopback HTTP, and a D-Bus client on the session bus that
// calls the media controls as the desktop's media keys and widgets do.
class MprisPlayerTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        if (!client.connected() || !QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        server.serve("/film.mp4", readAll(testsupport::media::testClip()), "video/mp4");
    }

    QUrl film() const { return server.url("/film.mp4"); }
    QString status() { return client.property("PlaybackStatus").toString(); }
    QString title() { return qdbus_cast<QVariantMap>(client.property("Metadata")).value("xesam:title").toString(); }
    // Playing as the desktop shows it: the status and the player's own title.
    bool playing(MPVPlayer& player, const QString& name)
    {
        return waitUntil([&] {
            return player.info()->state() == PlaybackState::playing && status() == "Playing" && title() == name;
        });
    }

    // Every method and writable property a client can reach, as media keys send them.
    void sendEveryCommand()
    {
        for (const char* method : {"Play", "Pause", "PlayPause", "Stop", "Next", "Previous"})
            client.callPlayer(method);
        client.callPlayer("Seek", {QVariant::fromValue(qlonglong(1000000))});
        const auto trackId = qdbus_cast<QVariantMap>(client.property("Metadata")).value("mpris:trackid");
        client.callPlayer("SetPosition", {trackId, QVariant::fromValue(qlonglong(500000))});
        client.setProperty("Rate", 1.5);
    }

    void expectNoPlayer()
    {
        for (NowPlayableCommand command : allNowPlayableCommands())
            EXPECT_EQ(MprisService::shared().invoke(command), RemoteCommandHandlerStatus::commandFailed) << int(command);
        for (const char* name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"}) {
            const QVariant value = client.property(name);
            ASSERT_TRUE(value.isValid()) << name;
            EXPECT_FALSE(value.toBool()) << name;
        }
        EXPECT_EQ(status(), "Stopped");
        EXPECT_EQ(qdbus_cast<QVariantMap>(client.property("Metadata")).value("mpris:trackid").value<QDBusObjectPath>().path(),
                  "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    }

    ScopedPlayerStorage storage;
    MprisClient client;
    testsupport::LoopbackServer server;
};
} // namespace

// However a player goes, the desktop's controls never reach it again: commands fail and do
// nothing, and the controls say there is nothing to control.
TEST_F(MprisPlayerTest, CommandsAfterThePlayerWentDoNothingAndFail)
{
    {
        SCOPED_TRACE("quit, then deleted");
        auto player = std::make_unique<MPVPlayer>();
        startHeadless(*player);
        player->play({item(film(), QStringLiteral("Film"))}, 0);
        ASSERT_TRUE(playing(*player, "Film"));
        player->quit();
        ASSERT_TRUE(waitUntil([&] { return player->info()->state() == PlaybackState::shutDown; }));
        expectNoPlayer();
        player.reset();
        sendEveryCommand();
        expectNoPlayer();
    }
    {
        SCOPED_TRACE("deleted with the screen that holds it, never quit nor stopped");
        auto screen = std::make_unique<QObject>();
        auto* player = new QVPlayer(screen.get());
        startHeadless(player->npc());
        player->play({std::make_shared<QVPlayerItem>(item(film(), QStringLiteral("Film")), std::nullopt)}, 0);
        ASSERT_TRUE(playing(player->npc(), "Film"));
        screen.reset();
        sendEveryCommand();
        expectNoPlayer();
    }
}

TEST_F(MprisPlayerTest, ANewerPlayerTakesTheControlsAndKeepsThemWhenTheOlderGoes)
{
    auto screen = std::make_unique<QObject>();
    auto* older = new QVPlayer(screen.get());
    startHeadless(older->npc());
    older->play({std::make_shared<QVPlayerItem>(item(film(), QStringLiteral("Older")), std::nullopt)}, 0);
    ASSERT_TRUE(playing(older->npc(), "Older"));

    MPVPlayer newer;
    startHeadless(newer);
    newer.play({item(film(), QStringLiteral("Newer"))}, 0);
    ASSERT_TRUE(playing(newer, "Newer"));
    older->npc().pause(); // the older one's state no longer reaches the desktop
    ASSERT_TRUE(waitUntil([&] { return older->info()->state() == PlaybackState::paused; }));
    EXPECT_EQ(status(), "Playing");
    screen.reset();

    client.callPlayer("Pause");
    ASSERT_TRUE(waitUntil([&] { return status() == "Paused"; }));
    EXPECT_EQ(newer.playerState(), MPVPlayer::PlayerState::paused);
    EXPECT_EQ(title(), "Newer");
    EXPECT_TRUE(client.property("CanPlay").toBool());

    newer.quit();
    ASSERT_TRUE(waitUntil([&] { return newer.info()->state() == PlaybackState::shutDown; }));
    expectNoPlayer();
}
