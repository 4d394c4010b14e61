// The playback controller over a real headless engine and ffmpeg-made media.
#include "Orvane/engine/MPVNames.h"
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/player/QVPlayer.h"

#include "platform/errors/ErrorHandle.h"

#include "tests/Orvane/player/PlayerTestSupport.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvanetest;

namespace {
// The fixture puts player storage in place for the length of a test. The base class is constructed
// before this member and destroyed after it, so the temporary home exists as long as the storage
// does. Tests here follow one pattern: start a headless engine, issue a request, wait on the
// player's info for the result, then quit and wait for shutDown before the locals go out of scope.
class MPVPlayerTest : public testsupport::TempHomeTest {
protected:
    ScopedPlayerStorage storage;
};

// Polls the engine-side state through waitUntil and gives false when the timeout runs out. Callers
// wrap it in ASSERT_TRUE, because the checks after it depend on that state having been reached.
bool reaches(MPVPlayer& player, PlaybackState state, int timeoutMs = 5000)
{
    return waitUntil([&] { return player.info()->state() == state; }, timeoutMs);
}
} // namespace

// Three files are queued with start index 1, so the second clip has to be the one that plays. The
// test checks both the outcome in the player's info and the order of commands in the log.
TEST_F(MPVPlayerTest, StartIndexOnePlaysTheSecondItemAfterLoadingAll)
{
    LogCapture logs;
    const QString a = testsupport::media::testClip();
    const QString b = testsupport::media::redClip();
    const QString c = testsupport::media::multiTrackClip();
    MPVPlayer player;
    startHeadless(player);
    RecordingPlayerDelegate delegate;
    player.setDelegate(&delegate);
    player.play({item(QUrl::fromLocalFile(a)), item(QUrl::fromLocalFile(b)), item(QUrl::fromLocalFile(c))}, 1);
    // This is checked straight after play() with no wait: playerState() holds what was asked of
    // the player and changes within the call, while info()->state() follows the engine and has to
    // be awaited.
    EXPECT_EQ(player.playerState(), MPVPlayer::PlayerState::playing);
    // The size and duration arrive in their own events after "playing": wait for each value read below.
    waitUntil([&] {
        // The result of this wait is dropped on purpose. If one value fails to arrive, the
        // separate checks below run anyway and name the one that is wrong, which a single failed
        // wait could not do.
        return player.info()->state() == PlaybackState::playing && player.info()->currentURL() == QUrl::fromLocalFile(b)
            && player.info()->videoSize() == VideoSize{320, 240} && player.info()->playlist().size() == 3u
            && player.info()->videoDuration() == VideoTime(2.0);
    });
    ASSERT_EQ(player.info()->state(), PlaybackState::playing);
    ASSERT_EQ(player.info()->currentURL(), QUrl::fromLocalFile(b));
    EXPECT_EQ(player.info()->videoSize(), (VideoSize{320, 240}));
    EXPECT_EQ(player.info()->playlist().size(), 3u);
    EXPECT_EQ(player.info()->videoDuration(), VideoTime(2.0));

    // Each log line is cut down to its command name: the first section() drops the arguments after
    // " -- " and the second drops an assigned value after "=". So "Set property: playlist-pos=1"
    // counts as "Set property: playlist-pos".
    QStringList commands;
    for (const QString& line : logs.lines())
        if (line.startsWith("Run command: loadfile") || line.startsWith("Set property: playlist-pos"))
            commands << line.section(" -- ", 0, 0).section('=', 0, 0);
    // Order matters here: entry 1 exists in the engine's playlist once the second load has gone
    // through, so the position is set after the loads and set a single time.
    EXPECT_EQ(commands, (QStringList{"Run command: loadfile", "Run command: loadfile", "Run command: loadfile",
                                     "Set property: playlist-pos"}));
    EXPECT_TRUE(logs.contains(QStringLiteral("\"%1\", \"append\"").arg(c))); // further entries go by path
    player.quit();
    ASSERT_TRUE(reaches(player, PlaybackState::shutDown));
}

TEST_F(MPVPlayerTest, PauseAndResumeReachTheStateAndTheDelegate)
{
    const QString clip = testsupport::media::multiTrackClip();
    MPVPlayer player;
    startHeadless(player);
    RecordingPlayerDelegate delegate;
    player.setDelegate(&delegate);
    player.play({item(QUrl::fromLocalFile(clip))}, 0);
    // Playing alone is not enough to go on, since the duration comes separately. Waiting for a
    // duration above zero means the file's details have arrived before the pause is sent.
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::playing && player.info()->videoDuration() > VideoTime(0); }));
    player.pause();
    player.pause(); // already paused: nothing more
    // The requested state is already paused here, without waiting; the next line then waits for
    // the engine to agree.
    EXPECT_EQ(player.playerState(), MPVPlayer::PlayerState::paused);
    ASSERT_TRUE(reaches(player, PlaybackState::paused));
    player.play();
    ASSERT_TRUE(reaches(player, PlaybackState::playing));

    // The delegate may have recorded states from before the file started, so the comparison begins
    // at the first "starting". Neighbouring repeats are then folded: starting, playing, playing,
    // paused, playing becomes starting, playing, paused, playing. The check is thus about the
    // order of changes and not about how often one state is reported.
    auto it = std::find(delegate.states.begin(), delegate.states.end(), PlaybackState::starting);
    ASSERT_NE(it, delegate.states.end());
    const std::vector<PlaybackState> tail(it, delegate.states.end());
    std::vector<PlaybackState> compact;
    for (auto s : tail)
        if (compact.empty() || compact.back() != s)
            compact.push_back(s);
    EXPECT_EQ(compact, (std::vector<PlaybackState>{PlaybackState::starting, PlaybackState::playing, PlaybackState::paused,
                                                   PlaybackState::playing}));
    // Polling is on while the file plays; the end of this test checks that it is off again after
    // shut-down.
    EXPECT_TRUE(player.isPolling());

    // Tracks: the second audio track is chosen and the lists are rebuilt.
    ASSERT_EQ(player.info()->audioTracks().size(), 2u);
    EXPECT_TRUE(player.info()->audioTracks()[0]->isSelected);
    // The element is copied, not bound by reference, because selecting a track rebuilds the list
    // and a reference into the old list could be left dangling.
    const auto german = player.info()->audioTracks()[1];
    player.select(german);
    // The size is tested before the elements are indexed, so a list read in the middle of a
    // rebuild cannot be indexed past its end. Both flags are checked, as choosing the second track
    // must also clear the first.
    ASSERT_TRUE(waitUntil([&] {
        const auto& tracks = player.info()->audioTracks();
        return tracks.size() == 2 && tracks[1]->isSelected && !tracks[0]->isSelected;
    }));
    EXPECT_EQ(player.info()->subTracks().size(), 1u);

    player.quit();
    player.quit();
    ASSERT_TRUE(reaches(player, PlaybackState::shutDown));
    // shutDown has to be the last thing the delegate hears; a state reported after it would fail
    // here.
    EXPECT_EQ(delegate.states.back(), PlaybackState::shutDown);
    EXPECT_FALSE(player.isPolling());
}

// The second quit comes while the first is still in progress and must not send another command.
// After shut-down that guard no longer holds, which the third call shows by reaching the missing
// engine.
TEST_F(MPVPlayerTest, QuitTwiceSendsOneQuit)
{
    LogCapture logs;
    MPVPlayer player;
    startHeadless(player);
    player.quit();
    player.quit();
    ASSERT_TRUE(reaches(player, PlaybackState::shutDown));
    // The count is taken before the third quit below, so it covers just the two calls made while
    // the engine was alive.
    EXPECT_EQ(countLines(logs, "Run command: quit"), 1);
    player.quit(); // after shut-down it runs again and finds no engine
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Unexpectedly found nil"); }));
}

// Remote commands are given straight to handleCommand, without D-Bus, and the seeks they cause are
// read from the log. The first group runs with nothing playing, the second during playback.
TEST_F(MPVPlayerTest, RemoteCommandsMapToExactSeeks)
{
    LogCapture logs;
    MPVPlayer player;
    startHeadless(player);
    RecordingPlayerDelegate delegate;
    player.setDelegate(&delegate);
    using K = NowPlayableCommandEvent::Kind;

    // Stopped: skips and next do nothing but still succeed.
    EXPECT_EQ(player.handleCommand(NowPlayableCommand::skipBackward, {K::skipInterval, 10}), RemoteCommandHandlerStatus::success);
    EXPECT_EQ(player.handleCommand(NowPlayableCommand::nextTrack, {}), RemoteCommandHandlerStatus::success);
    EXPECT_EQ(delegate.next, 0);
    EXPECT_EQ(player.handleCommand(NowPlayableCommand::changePlaybackRate, {}), RemoteCommandHandlerStatus::commandFailed);
    // The kind of event has to fit the command. A skip that carries a changePlaybackPosition event
    // is refused, although a well-formed skip on the same stopped player succeeds.
    EXPECT_EQ(player.handleCommand(NowPlayableCommand::skipForward, {K::changePlaybackPosition, 3}), RemoteCommandHandlerStatus::commandFailed);

    player.play({item(QUrl::fromLocalFile(testsupport::media::testClip()))}, 0);
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::playing && player.info()->videoSize().width > 0; }));
    EXPECT_EQ(player.handleCommand(NowPlayableCommand::skipBackward, {K::skipInterval, 10}), RemoteCommandHandlerStatus::success);
    // The target is rounded to a whole second before it is sent: 83.6 goes out as "84.0" in the
    // log below, where cutting off the fraction would give 83.0.
    EXPECT_EQ(player.handleCommand(NowPlayableCommand::changePlaybackPosition, {K::changePlaybackPosition, 83.6}), RemoteCommandHandlerStatus::success);
    EXPECT_EQ(player.handleCommand(NowPlayableCommand::nextTrack, {}), RemoteCommandHandlerStatus::success);
    EXPECT_EQ(delegate.next, 1);
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: seek -- [\"84.0\", \"absolute+exact\"]"); }));
    // Two skipBackward commands were given, one while stopped and one while playing. A count of
    // one shows that the first sent nothing to the engine, and that an interval of 10 becomes a
    // relative seek of -10.0.
    EXPECT_EQ(countLines(logs, "Run command: seek -- [\"-10.0\", \"relative+exact\"]"), 1);

    player.stop();
    // The requested state changes within stop(); clearing the engine's playlist is seen later
    // through the log.
    EXPECT_EQ(player.playerState(), MPVPlayer::PlayerState::stopped);
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: playlist-clear"); }));
    player.quit();
    ASSERT_TRUE(reaches(player, PlaybackState::shutDown));
}

TEST_F(MPVPlayerTest, EmptyListOnlyRegistersTheCommands)
{
    LogCapture logs;
    MPVPlayer player;
    startHeadless(player);
    player.play({}, 0);
    // Gives queued work a chance to run first. Without it the checks below could pass merely
    // because a command had not yet been sent.
    QCoreApplication::processEvents();
    EXPECT_EQ(player.playerState(), MPVPlayer::PlayerState::stopped);
    // This has to come before quit(), which logs a "Run command" line of its own.
    EXPECT_FALSE(logs.contains("Run command"));
    player.quit();
    ASSERT_TRUE(reaches(player, PlaybackState::shutDown));
}

TEST_F(MPVPlayerTest, NetworkStreamReportsCacheFigures)
{
    const QString playlist = testsupport::media::hlsClip();
    testsupport::LoopbackServer server;
    const QDir dir = QFileInfo(playlist).dir();
    // Every file beside the playlist is served under the same /hls/ path, so that the segments
    // named in the playlist can be fetched relative to its address. The content type tells the
    // playlist from the transport-stream segments.
    for (const QString& name : dir.entryList(QDir::Files))
        server.serve("/hls/" + name.toStdString(), readAll(dir.filePath(name)),
                     name.endsWith(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t");
    MPVPlayer player;
    startHeadless(player);
    player.play({item(server.url("/hls/index.m3u8"))}, 0);
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::playing && player.info()->videoSize().width > 0; }));
    EXPECT_TRUE(player.info()->isNetworkResource());
    // Either figure is enough, since the amount cached and the time cached need not become
    // non-zero together.
    ASSERT_TRUE(waitUntil([&] { return player.info()->cacheUsed() > 0 || player.info()->cacheTime() > 0; }, 5000));
    player.quit();
    ASSERT_TRUE(reaches(player, PlaybackState::shutDown));
}

// One player goes through three channels in turn. The first sets both headers, the second sets
// neither and the third sets just the agent, so a header left over from an earlier channel would
// show up in a later channel's requests.
TEST_F(MPVPlayerTest, EachChannelSendsOnlyItsOwnHeaders)
{
    const std::string body = readAll(testsupport::media::testClip());
    testsupport::LoopbackServer server;
    server.serve("/a.mp4", body, "video/mp4");
    server.serve("/b.mp4", body, "video/mp4");
    server.serve("/c.mp4", body, "video/mp4");
    QVPlayer player;
    startHeadless(player.npc());

    // Both headers are set before play(), and nullopt is passed on too, so that a channel without
    // a value clears the previous one. The wait compares the address as well as the state, because
    // the state may still say playing for the channel before.
    auto playChannel = [&](const char* path, std::optional<QString> agent, std::optional<QString> referrer) {
        player.setUserAgent(agent);
        player.setReferrer(referrer);
        player.play({std::make_shared<QVPlayerItem>(server.url(path), std::nullopt)}, 0);
        return waitUntil([&] { return player.info()->state() == PlaybackState::playing
                                      && player.info()->currentURL() == server.url(path); });
    };
    // The comma is deliberate: mpv uses commas to separate the entries of list options, so the
    // agent has to reach the server in one piece.
    ASSERT_TRUE(playChannel("/a.mp4", QStringLiteral("AgentA, with comma"), QStringLiteral("http://ref.a/")));
    ASSERT_TRUE(playChannel("/b.mp4", std::nullopt, std::nullopt));
    ASSERT_TRUE(playChannel("/c.mp4", QStringLiteral("AgentC"), std::nullopt));

    for (const auto& r : server.requests("/a.mp4")) {
        EXPECT_EQ(r.header("User-Agent"), "AgentA, with comma");
        EXPECT_EQ(r.header("Referer"), "http://ref.a/");
    }
    // A loop over no requests would check nothing, so there must be at least one before the
    // headers are compared.
    ASSERT_FALSE(server.requests("/b.mp4").empty());
    for (const auto& r : server.requests("/b.mp4")) {
        // With no agent set, the engine's own "libmpv" is expected rather than the agent of the
        // first channel.
        EXPECT_EQ(r.header("User-Agent"), "libmpv");
        EXPECT_EQ(r.header("Referer"), "");
    }
    for (const auto& r : server.requests("/c.mp4")) {
        EXPECT_EQ(r.header("User-Agent"), "AgentC");
        EXPECT_EQ(r.header("Referer"), "");
    }
    player.quit();
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::shutDown; }));
}

TEST_F(MPVPlayerTest, FilmWithoutAddressAlertsAndTheLatestRequestWins)
{
    // Stands in for the user interface and keeps the title of each alert, so the test can compare
    // them.
    struct Presenter : platform::AlertPresenter {
        bool presentAlert(const QString& title, const std::optional<QString>&) override
        {
            alerts.push_back(title);
            return true;
        }
        std::vector<QString> alerts;
    } presenter;
    platform::AlertPresenter::install(&presenter);
    QVPlayer player;
    MOV none(QStringLiteral("Lost"), std::nullopt, std::nullopt,
             []() -> QCoro::Task<std::optional<QUrl>> { co_return std::nullopt; });
    testsupport::runTask(player.play(none));
    ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.empty(); }));
    // The presenter is a local object known to the installer by address, so it is taken out before
    // the rest of the test goes on.
    platform::AlertPresenter::install(nullptr);
    EXPECT_EQ(presenter.alerts, std::vector<QString>{"Video url not found"});
    EXPECT_TRUE(player.items().empty());

    MOV a(QStringLiteral("A"), std::nullopt, std::nullopt,
          []() -> QCoro::Task<std::optional<QUrl>> { co_return QUrl("http://127.0.0.1:9/a.mp4"); });
    MOV b(QStringLiteral("B"), QStringLiteral("Sub"), std::nullopt,
          []() -> QCoro::Task<std::optional<QUrl>> { co_return QUrl("http://127.0.0.1:9/b.mp4"); });
    EXPECT_FALSE(a == b);
    // The request for the first film is begun and left unfinished while the second is begun and
    // run to its end. Finishing the first afterwards must not replace the newer result, so the
    // item list holds the second film alone.
    auto first = player.play(a);
    testsupport::runTask(player.play(b));
    testsupport::runTask(std::move(first));
    ASSERT_EQ(player.items().size(), 1u);
    EXPECT_EQ(player.items()[0]->meta.title, "B");
    EXPECT_EQ(player.items()[0]->meta.artist, "Sub");
    EXPECT_TRUE(player.items()[0]->meta.isLiveStream);

    // The index counts from 0. With two films, 2 lies just past the end and gives no film, while 1
    // gives the second one.
    MOVPlaylistInfo list(QStringLiteral("Films"), {a, b}, 2);
    EXPECT_FALSE(list.mov().has_value());
    MOVPlaylistInfo second(QStringLiteral("Films"), {a, b}, 1);
    EXPECT_EQ(second.observed()->mov, b);
}

TEST_F(MPVPlayerTest, AFileThatCannotPlayShowsTheOpenErrorUntilAnotherFileStarts)
{
    QFile garbage(home.path() + QStringLiteral("/not-media.mp4"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The file exists and can be read, but 4096 bytes of "x" are not media. The error therefore
    // comes from the content, in spite of the .mp4 ending.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    const QUrl bad = QUrl::fromLocalFile(garbage.fileName());
    const QUrl good = QUrl::fromLocalFile(testsupport::media::testClip());
    MPVPlayer player;
    startHeadless(player);

    player.play({item(bad)}, 0);
    ASSERT_TRUE(waitUntil([&] { return player.info()->error().has_value(); }));
    EXPECT_EQ(player.info()->error()->errorDescription(), QStringLiteral("cannot open file or stream"));
    ASSERT_TRUE(reaches(player, PlaybackState::idle));

    // A backup link after the failing one plays, and the failure goes with the next file.
    player.play({item(bad), item(good)}, 0);
    ASSERT_TRUE(waitUntil([&] {
        return player.info()->state() == PlaybackState::playing && player.info()->currentURL() == good;
    }));
    EXPECT_FALSE(player.info()->error().has_value());
    player.quit();
    ASSERT_TRUE(reaches(player, PlaybackState::shutDown));
}

// A desktop without a working sound output (no sound server, no sound card) still plays a
// film's picture to its end, which is reported as an end, not as a failure to open it.
TEST_F(MPVPlayerTest, AFilmPlaysToItsEndWithoutASoundOutput)
{
    using testsupport::ScopedVariable;
    // These variables are set before the engine is initialized, so its sound outputs find no
    // server or configuration to use. Being declared ahead of the player, they also outlive it.
    const ScopedVariable pulse("PULSE_SERVER", "unix:/nonexistent/pulse");
    const ScopedVariable pipewire("PIPEWIRE_REMOTE", "/nonexistent/pipewire");
    const ScopedVariable alsa("ALSA_CONFIG_PATH", "/dev/null");
    const ScopedVariable jack("JACK_NO_START_SERVER", "1");
    testsupport::LoopbackServer server;
    server.serve("/film.mp4", readAll(testsupport::media::testClip()), "video/mp4");
    MPVPlayer player;
    // The engine is started step by step here instead of through startHeadless, so that the test
    // chooses the playback options itself.
    const auto engine = player.mpv();
    ASSERT_TRUE(engine->initialize());
    engine->startUp(MPV::playbackOptions(QStringLiteral("null"))); // the engine's own sound outputs
    engine->installWakeupCallback();

    player.play({item(server.url("/film.mp4"))}, 0);
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::playing; }));
    ASSERT_TRUE(waitUntil([&] { return player.hasEnded(); }));
    EXPECT_FALSE(player.info()->error().has_value());
    // Idle does not tell an end from a failure, since a file that cannot be opened also leaves the
    // player idle. The difference lies in hasEnded() and the missing error checked above.
    EXPECT_EQ(player.info()->state(), PlaybackState::idle);
    player.quit();
    ASSERT_TRUE(reaches(player, PlaybackState::shutDown));
}
