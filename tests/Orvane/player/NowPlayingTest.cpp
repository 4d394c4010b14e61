// The media controls: command registration and the MPRIS interface as a D-Bus client sees it.
#include "Orvane/nowplaying/MprisService.h"
#include "Orvane/nowplaying/NowPlayableBehavior.h"
#include "Orvane/player/MPVPlayer.h"

#include "tests/Orvane/player/PlayerTestSupport.h"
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
