// The media controls: command registration and the MPRIS interface as a D-Bus client sees it.
#include "Orvane/nowplaying/MprisService.h"
#include "Orvane/nowplaying/NowPlayableBehavior.h"
#include "Orvane/player/AdjustHelper.h"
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
#include <QSignalSpy>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvanetest;

// Commands are registered through a behavior object but looked up and invoked on the shared
// MprisService, so this covers the link between the two. A command without a target has to fail
// without calling the handler.
TEST(NowPlayableBehaviorTest, RegistersOnlyTheListedCommands)
{
    NowPlayableBehavior behavior;
    int calls = 0;
    auto handler = [&](NowPlayableCommand, const NowPlayableCommandEvent&) { ++calls; return RemoteCommandHandlerStatus::success; };
    try {
        behavior.registerCommands({}, {}, handler);
        // Reached if no exception was thrown, so an empty command list that is quietly accepted
        // fails the test.
        FAIL();
    } catch (const NowPlayableError& e) {
        EXPECT_STREQ(e.what(), "At least one remote command must be registered.");
    }
    behavior.registerCommands(MPVPlayer::liveCommands(), {}, handler);
    auto& centre = MprisService::shared();
    EXPECT_TRUE(centre.hasTarget(NowPlayableCommand::play));
    EXPECT_FALSE(centre.hasTarget(NowPlayableCommand::skipForward));
    EXPECT_EQ(centre.invoke(NowPlayableCommand::skipForward), RemoteCommandHandlerStatus::commandFailed);
    // A new registration replaces the earlier one instead of adding to it: play had a target a
    // moment ago and has none after pause is registered alone.
    behavior.registerCommands({NowPlayableCommand::pause}, {}, handler);
    EXPECT_FALSE(centre.hasTarget(NowPlayableCommand::play));
    centre.invoke(NowPlayableCommand::pause);
    // Two commands were invoked but just pause had a target, so a count of one proves that the
    // refused skipForward did not reach the handler.
    EXPECT_EQ(calls, 1);
}

namespace {
// A D-Bus client on its own connection, waiting without blocking the loop the service runs on.
class MprisClient {
public:
    MprisClient() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "mpris-test-client")) {}
    // Qt closes a connection by its name, which must match the one given in the constructor. The
    // close takes effect once the last handle is gone, and bus_ is destroyed right after this
    // body.
    ~MprisClient() { QDBusConnection::disconnectFromBus("mpris-test-client"); }
    bool connected() const { return bus_.isConnected(); }

    // Reads a property through the standard Get call. The reply wraps the value in a D-Bus
    // variant, which is unpacked here. A failed call gives an invalid QVariant, and that converts
    // to false, 0 or an empty string, so a caller expecting such a value has to check isValid()
    // first.
    QVariant property(const QString& name, const QString& interface = QStringLiteral("org.mpris.MediaPlayer2.Player"))
    {
        auto call = QDBusMessage::createMethodCall(service(), path(), "org.freedesktop.DBus.Properties", "Get");
        call << interface << name;
        QDBusMessage reply = wait(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    QDBusMessage setProperty(const QString& name, const QVariant& value)
    {
        auto call = QDBusMessage::createMethodCall(service(), path(), "org.freedesktop.DBus.Properties", "Set");
        // Set takes its value as a D-Bus variant, so the plain value is wrapped; passed bare, it
        // would go out under its own type and not match the method's signature.
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << name << QVariant::fromValue(QDBusVariant(value));
        return wait(call);
    }
    // Calls a method on the player interface unless another is named; Raise, for instance, belongs
    // to the root interface. The reply is returned so that callers can look at it, but the call
    // has been waited for either way.
    QDBusMessage callPlayer(const QString& method, const QVariantList& args = {},
                            const QString& interface = QStringLiteral("org.mpris.MediaPlayer2.Player"))
    {
        auto call = QDBusMessage::createMethodCall(service(), path(), interface, method);
        call.setArguments(args);
        return wait(call);
    }

private:
    // The name is asked of the service at each call and not stored, so the client uses whatever
    // name the service has at that moment.
    static QString service() { return MprisService::shared().serviceName(); }
    static QString path() { return QStringLiteral("/org/mpris/MediaPlayer2"); }
    QDBusMessage wait(const QDBusMessage& call)
    {
        QDBusPendingCall pending = bus_.asyncCall(call, 3000);
        // The call itself times out after 3000 ms and this wait allows 4000 ms. An unanswered call
        // therefore finishes with an error reply before the wait gives up, and reply() is read
        // from a finished call.
        waitUntil([&] { return pending.isFinished(); }, 4000);
        return pending.reply();
    }
    QDBusConnection bus_;
};
} // namespace

TEST(MprisTest, AnswersADBusClient)
{
    // The home is declared before the storage and the player, so it is set up first and removed
    // last.
    testsupport::TempHome home;
    ScopedPlayerStorage storage;
    MprisClient client;
    // Two connections are needed: the client's own and the process's session bus. Without either
    // one the test is skipped, since no D-Bus answer could be expected.
    if (!client.connected() || !QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";

    LogCapture logs;
    MPVPlayer player;
    startHeadless(player);
    player.play({item(QUrl::fromLocalFile(testsupport::media::multiTrackClip()), QStringLiteral("Film"))}, 0);
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::playing; }));
    ASSERT_TRUE(MprisService::shared().isRegistered());

    QVariantMap metadata;
    // Metadata may be published after playback starts, so it is read again until the title fits.
    // The last map read is kept, and the length and track id below come from that same reading.
    ASSERT_TRUE(waitUntil([&] {
        metadata = qdbus_cast<QVariantMap>(client.property("Metadata"));
        return metadata.value("xesam:title").toString() == "Film";
    }));
    EXPECT_EQ(client.property("PlaybackStatus").toString(), "Playing");
    // MPRIS counts in microseconds, so this expects a clip of 3 seconds, give or take 0.1.
    EXPECT_NEAR(metadata.value("mpris:length").toLongLong(), 3000000, 100000);
    EXPECT_TRUE(client.property("CanSeek").toBool());

    // The offset has to be a 64-bit integer, which is what the method's signature asks for; a
    // plain int would be sent as a different D-Bus type. 1000000 microseconds reach the engine as
    // a relative seek of "1.0" second.
    client.callPlayer("Seek", {QVariant::fromValue(qlonglong(1000000))});
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: seek -- [\"1.0\", \"relative+exact\"]"); }));

    // SetPosition names the track it is meant for, so the id is taken from the metadata and passed
    // back as an object path, not as a string. 2000000 microseconds then become an absolute seek
    // to "2.0".
    const auto trackId = metadata.value("mpris:trackid").value<QDBusObjectPath>();
    client.callPlayer("SetPosition", {QVariant::fromValue(trackId), QVariant::fromValue(qlonglong(2000000))});
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: seek -- [\"2.0\", \"absolute+exact\"]"); }));

    client.callPlayer("Pause");
    ASSERT_TRUE(waitUntil([&] { return client.property("PlaybackStatus").toString() == "Paused"; }));
    // The bus saying "Paused" and the player's own requested state have to agree, which shows that
    // the command went through the player.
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
        // A skip in SetUp also keeps the test body from running, so the tests below can take a
        // working bus for granted.
        if (!client.connected() || !QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        server.serve("/film.mp4", readAll(testsupport::media::testClip()), "video/mp4");
    }

    QUrl film() const { return server.url("/film.mp4"); }
    QString status() { return client.property("PlaybackStatus").toString(); }
    // An absent title or a failed read gives an empty string, so this can be polled before any
    // metadata is there.
    QString title() { return qdbus_cast<QVariantMap>(client.property("Metadata")).value("xesam:title").toString(); }
    // Playing as the desktop shows it: the status and the player's own title.
    bool playing(MPVPlayer& player, const QString& name)
    {
        // All three have to hold at once. The player's own state may change before the desktop's
        // view does, and the title tells this player from another that held the controls earlier.
        return waitUntil([&] {
            return player.info()->state() == PlaybackState::playing && status() == "Playing" && title() == name;
        });
    }

    // Every method and writable property a client can reach, as media keys send them.
    void sendEveryCommand()
    {
        // The replies are ignored: what counts is that the calls are made and what
        // expectNoPlayer() finds afterwards.
        for (const char* method : {"Play", "Pause", "PlayPause", "Stop", "Next", "Previous"})
            client.callPlayer(method);
        client.callPlayer("Seek", {QVariant::fromValue(qlonglong(1000000))});
        // The id is taken from whatever metadata is published now, so SetPosition is sent with the
        // current track id even when that is the one for no track.
        const auto trackId = qdbus_cast<QVariantMap>(client.property("Metadata")).value("mpris:trackid");
        client.callPlayer("SetPosition", {trackId, QVariant::fromValue(qlonglong(500000))});
        client.setProperty("Rate", 1.5);
    }

    void expectNoPlayer()
    {
        // Each command is tried on the service directly, which shows the status it returns; the
        // D-Bus properties below show what a desktop would display.
        for (NowPlayableCommand command : allNowPlayableCommands())
            EXPECT_EQ(MprisService::shared().invoke(command), RemoteCommandHandlerStatus::commandFailed) << int(command);
        for (const char* name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"}) {
            const QVariant value = client.property(name);
            // A property that could not be read would also convert to false, so the read has to
            // succeed before the value means anything.
            ASSERT_TRUE(value.isValid()) << name;
            EXPECT_FALSE(value.toBool()) << name;
        }
        EXPECT_EQ(status(), "Stopped");
        // This is the path MPRIS sets aside for "no current track". An empty metadata map would
        // not do, since the id itself is compared.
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
        // Held by pointer so that the test can delete the player at a chosen moment, after its
        // shut-down has been checked.
        auto player = std::make_unique<MPVPlayer>();
        startHeadless(*player);
        player->play({item(film(), QStringLiteral("Film"))}, 0);
        ASSERT_TRUE(playing(*player, "Film"));
        player->quit();
        ASSERT_TRUE(waitUntil([&] { return player->info()->state() == PlaybackState::shutDown; }));
        // The controls are checked twice, first with the player shut down but still existing and
        // again after it is deleted. Shut-down alone has to release them.
        expectNoPlayer();
        player.reset();
        // A handler still registered at this point would call into an object that no longer
        // exists.
        sendEveryCommand();
        expectNoPlayer();
    }
    {
        SCOPED_TRACE("deleted with the screen that holds it, never quit nor stopped");
        auto screen = std::make_unique<QObject>();
        // The parent QObject owns this player, so the raw pointer is not deleted here and must not
        // be used once the screen has been reset.
        auto* player = new QVPlayer(screen.get());
        startHeadless(player->npc());
        player->play({std::make_shared<QVPlayerItem>(item(film(), QStringLiteral("Film")), std::nullopt)}, 0);
        ASSERT_TRUE(playing(player->npc(), "Film"));
        // Deleting the parent deletes the player in the middle of playback. No quit() or stop()
        // comes first, so giving up the controls has to happen as part of the destruction.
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
    // Waits until the older player is really paused. Only then does a status that still reads
    // "Playing" show that its change was kept from the desktop.
    ASSERT_TRUE(waitUntil([&] { return older->info()->state() == PlaybackState::paused; }));
    EXPECT_EQ(status(), "Playing");
    // Destroying the older player must not clear the controls, which belong to the newer one by
    // now. The Pause sent next checks that they still work and which player they reach.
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

namespace {
// The annotations of a property in an object's introspection, as "name=value".
QStringList propertyAnnotations(const QString& xml, const QString& interface, const QString& property)
{
    QStringList found;
    QXmlStreamReader reader(xml);
    QString currentInterface, currentProperty;
    // The loop also ends on malformed XML, as atEnd() is true after an error, and empty input
    // gives an empty list.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Annotations are nested inside the element they describe, so the last interface and
        // member names seen tell where one belongs. Method names are tracked along with property
        // names; otherwise an annotation on a method would be credited to the property before it.
        const auto attributes = reader.attributes();
        if (reader.name() == QLatin1String("interface"))
            currentInterface = attributes.value("name").toString();
        else if (reader.name() == QLatin1String("property") || reader.name() == QLatin1String("method"))
            currentProperty = attributes.value("name").toString();
        else if (reader.name() == QLatin1String("annotation") && currentInterface == interface && currentProperty == property)
            found << attributes.value("name").toString() + "=" + attributes.value("value").toString();
    }
    return found;
}
} // namespace

// What the service answers for what a player hands it, by the media-player interface's rules.
TEST_F(MprisPlayerTest, FollowsTheInterfaceRules)
{
    // Stands in for a player: it keeps each command the service passes on with its value, in order
    // of arrival. The test can then compare the numbers without an engine.
    std::vector<std::pair<NowPlayableCommand, double>> received;
    NowPlayableBehavior behavior;
    auto record = [&](NowPlayableCommand command, const NowPlayableCommandEvent& event) {
        received.emplace_back(command, event.value);
        return RemoteCommandHandlerStatus::success;
    };
    // Waits until the newest recorded command is the one asked for and gives its value. If it is
    // not, the result is -1.0, which differs from every value expected below, including the 0.0 of
    // a pause.
    auto last = [&](NowPlayableCommand command) {
        waitUntil([&] { return !received.empty() && received.back().first == command; }, 4000);
        return received.empty() || received.back().first != command ? -1.0 : received.back().second;
    };
    behavior.registerCommands(MPVPlayer::liveCommands(), {}, record);
    behavior.beginSession();
    NowPlayableStaticMetadata live = item(QUrl("http://127.0.0.1:9/live.m3u8"), QStringLiteral("Live"));
    live.isLiveStream = true;
    behavior.publishStaticMetadata(live);
    // The position of 30 seconds lies beyond the duration of 3.97. For a live stream it must be
    // reported as it is; the film below, with 30 over 12, is held at its length.
    behavior.publishDynamicMetadata({1.0f, 30.0f, 3.97f, {}, {}});
    behavior.publishPlaybackState(PlaybackState::playing);

    // A live stream: its position runs on past the engine's window, and seeks move within it.
    EXPECT_GE(client.property("Position").toLongLong(), 30000000);
    // A live stream has no fixed end, so the length is left out altogether although a duration was
    // published.
    EXPECT_FALSE(qdbus_cast<QVariantMap>(client.property("Metadata")).contains("mpris:length"));
    EXPECT_TRUE(client.property("CanSeek").toBool());
    // The live commands have no skips, so the service turns the offset into a position: 30 minus 5
    // gives about 25. The tolerance of 2 seconds allows for the clock running on in the meantime.
    client.callPlayer("Seek", {QVariant::fromValue(qlonglong(-5000000))});
    EXPECT_NEAR(last(NowPlayableCommand::changePlaybackPosition), 25.0, 2.0);
    // 90 seconds back from about 30 would land well before zero, so the target is held at 0.
    client.callPlayer("Seek", {QVariant::fromValue(qlonglong(-90000000))});
    EXPECT_EQ(last(NowPlayableCommand::changePlaybackPosition), 0.0);

    // Rate 0 is a pause; other rates go through.
    client.setProperty("Rate", 0.0);
    EXPECT_EQ(last(NowPlayableCommand::pause), 0.0);
    client.setProperty("Rate", 1.5);
    EXPECT_EQ(last(NowPlayableCommand::changePlaybackRate), 1.5);

    // A film: the position stops at its length, and positions outside it are no place to go.
    behavior.registerCommands(MPVPlayer::defaultCommands(), {}, record);
    behavior.publishStaticMetadata(item(film(), QStringLiteral("Film")));
    // A position of 30 seconds in a film of 12 is reported as 12000000 microseconds. The exact
    // comparison works because the clock cannot carry it past the length.
    behavior.publishDynamicMetadata({1.0f, 30.0f, 12.0f, {}, {}});
    EXPECT_EQ(client.property("Position").toLongLong(), 12000000);
    const auto trackId = qdbus_cast<QVariantMap>(client.property("Metadata")).value("mpris:trackid");
    for (qlonglong outside : {qlonglong(13000000), qlonglong(-1)})
        client.callPlayer("SetPosition", {trackId, QVariant::fromValue(outside)});
    // A position inside the film is sent after the two outside it. Once its value of 11.0 has been
    // received, the earlier calls have had their turn, so their absence can be checked.
    client.callPlayer("SetPosition", {trackId, QVariant::fromValue(qlonglong(11000000))});
    EXPECT_EQ(last(NowPlayableCommand::changePlaybackPosition), 11.0);
    // 13000000 microseconds would show up as 13.0 and -1 as a tiny negative number, so these two
    // tests cover both refused positions.
    EXPECT_EQ(std::count_if(received.begin(), received.end(), [](const auto& r) { return r.second == 13.0 || r.second < 0; }), 0);
    // Unlike the live stream, a film has the skip commands registered, so the offset is passed on
    // as an interval of 3 seconds and not worked out as a position.
    client.callPlayer("Seek", {QVariant::fromValue(qlonglong(3000000))});
    EXPECT_EQ(last(NowPlayableCommand::skipForward), 3.0);

    // The volume reads back what plays.
    for (auto [set, reads] : {std::pair{1.5, 1.0}, std::pair{-0.5, 0.0}, std::pair{0.4, 0.4}}) {
        // Volume is held between 0 and 1: setting 1.5 reads back as 1.0 and -0.5 as 0.0, while 0.4
        // comes back unchanged.
        client.setProperty("Volume", set);
        EXPECT_EQ(client.property("Volume").toDouble(), reads) << set;
    }
    // The volume lives in a shared object that outlasts this test, so the 0.4 from the loop is put
    // back to full for whatever runs next.
    AdjustHelper::shared().setVolume(1.0);

    // Position is read, never announced; the window can be brought forward.
    auto introspect = QDBusMessage::createMethodCall(MprisService::shared().serviceName(), "/org/mpris/MediaPlayer2",
                                                     "org.freedesktop.DBus.Introspectable", "Introspect");
    // value(0) gives an invalid variant when the reply has no arguments, so a failed call leads to
    // empty text. The Position check below would then fail, which keeps the empty result expected
    // for Volume meaningful.
    const QString xml = QDBusConnection::sessionBus().call(introspect).arguments().value(0).toString();
    EXPECT_EQ(propertyAnnotations(xml, "org.mpris.MediaPlayer2.Player", "Position"),
              QStringList{"org.freedesktop.DBus.Property.EmitsChangedSignal=false"});
    // D-Bus takes a property without this annotation to announce its changes, so none is expected
    // on Volume.
    EXPECT_TRUE(propertyAnnotations(xml, "org.mpris.MediaPlayer2.Player", "Volume").isEmpty());
    EXPECT_TRUE(client.property("CanRaise", "org.mpris.MediaPlayer2").toBool());
    // The spy has to be connected before Raise is called, as it records only signals sent while it
    // exists.
    QSignalSpy raised(&MprisService::shared(), &MprisService::raiseRequested);
    client.callPlayer("Raise", {}, "org.mpris.MediaPlayer2");
    EXPECT_TRUE(waitUntil([&] { return raised.count() == 1; }, 4000));
}

// Stop pauses a film at its start and says so; Play after a stop, or after the film ended,
// plays it from its start.
TEST_F(MprisPlayerTest, PlayAfterAStopOrTheEndPlaysTheFilmFromItsStart)
{
    LogCapture logs;
    MPVPlayer player;
    startHeadless(player);
    player.play({item(film(), QStringLiteral("Film"))}, 0);
    ASSERT_TRUE(playing(player, "Film"));
    // Paused past its start, the position is what the player last published, not a guess.
    ASSERT_TRUE(waitUntil([&] { return player.info()->videoPosition() && player.info()->videoPosition()->seconds > 0.5; }));
    client.callPlayer("Pause");
    // The bus reports microseconds, so this asks for more than 0.3 seconds, a little under the 0.5
    // already passed.
    ASSERT_TRUE(waitUntil([&] { return status() == "Paused" && client.property("Position").toLongLong() > 300000; }));

    client.callPlayer("Stop");
    // After Stop the desktop reads "Stopped" while the engine is paused with the film still loaded
    // and sent back to 0.0. The three parts are awaited together because they need not arrive at
    // the same time.
    ASSERT_TRUE(waitUntil([&] {
        return status() == "Stopped" && logs.contains("Run command: seek -- [\"0.0\", \"absolute+exact\"]")
               && player.info()->state() == PlaybackState::paused;
    }));
    EXPECT_EQ(player.playerState(), MPVPlayer::PlayerState::stopped);
    EXPECT_EQ(client.property("Position").toLongLong(), 0); // read while stopped, with no updates coming
    client.callPlayer("Play");
    ASSERT_TRUE(playing(player, "Film"));

    for (const char* again : {"Play", "PlayPause"}) {
        SCOPED_TRACE(again);
        // Each round first lets the film run out. The engine is then idle, a different case from
        // the stop above, where it was paused with the file loaded.
        ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::idle && status() == "Stopped"; }));
        EXPECT_TRUE(player.hasEnded());
        // Counted before the command, so that exactly one new load can be checked afterwards. Once
        // the film has ended it has to be loaded again to play.
        const int loads = countLines(logs, "Run command: loadfile");
        client.callPlayer(again);
        ASSERT_TRUE(playing(player, "Film"));
        EXPECT_FALSE(player.hasEnded());
        EXPECT_EQ(countLines(logs, "Run command: loadfile"), loads + 1);
        // The position must be close to the beginning again; the margin leaves room for what plays
        // while the desktop's status and title are awaited.
        EXPECT_LT(player.info()->videoPosition()->seconds, 1.5);
    }
    player.quit();
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::shutDown; }));
}

TEST_F(MprisPlayerTest, NextAndPreviousAreOfferedOnlyWhereTheyMove)
{
    RecordingPlayerDelegate delegate;
    delegate.hasNext = false; // the last channel
    MPVPlayer player;
    // The delegate is set before playback starts, so that its answer about a next item is known
    // when the controls are offered.
    player.setDelegate(&delegate);
    startHeadless(player);
    player.play({item(film(), QStringLiteral("Last"))}, 0);
    ASSERT_TRUE(playing(player, "Last"));
    EXPECT_FALSE(client.property("CanGoNext").toBool());
    EXPECT_TRUE(client.property("CanGoPrevious").toBool());
    client.callPlayer("Next");
    client.callPlayer("Previous");
    // Next was sent before Previous, and each call waits for its reply. Once the delegate has seen
    // Previous, a count of zero for Next means it was refused, not that it is still on its way.
    ASSERT_TRUE(waitUntil([&] { return delegate.previous == 1; }));
    EXPECT_EQ(delegate.next, 0);

    client.callPlayer("Stop"); // a stopped player moves nowhere
    ASSERT_TRUE(waitUntil([&] { return !client.property("CanGoPrevious").toBool(); }));
    player.quit();
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::shutDown; }));
}
