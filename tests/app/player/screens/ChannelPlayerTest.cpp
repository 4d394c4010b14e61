// The channel player on real libmpv over loopback: links and headers as the server sees them,
// portal links and the last choice winning, failures that leave the old stream playing, play
// dates, the send-to-TV record, next and previous.
#include "app/player/M3UPlayerViewController.h"
#include "app/player/M3UVideoViewController.h"
#include "app/player/PlaylistView.h"

#include "Orvane/video/MPVOGLPiPViewController.h"
#include "Orvane/video/VideoFrameView.h"

#include "Castra/Castra.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"

#include "tests/app/player/screens/PlayerScreenTestSupport.h"
#include "tests/app/storage/manager/ManagerFixture.h"
#include "tests/support/MediaFixtures.h"

#include <QSignalSpy>
#include <QTest>

using namespace playertest;
using orvane::PlaybackState;
using platform::settings::UserDefaults;
namespace keys = platform::settings::keys;

namespace {

class ChannelPlayerTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        ManagerFixture::SetUp();
        makeManager();
        const std::string stream = channelStream();
        for (const char* path : {"/a.ts", "/a2.ts", "/b.ts", "/c.ts", "/first.ts", "/fast.ts", "/slow.ts"})
            server.serve(path, stream, "video/mp2t");
        Castra::shared().playback.reset();
    }
    void TearDown() override
    {
        window.reset();
        info.reset();
        Castra::shared().playback.reset();
        ManagerFixture::TearDown();
    }

    QString link(const char* path) const { return server.url(QString::fromLatin1(path)).toString(); }

    // Stores the playlist, opens it, makes `current` its current channel and pushes the player.
    void open(M3U::Playlist playlist, const QList<M3U::Channel>& channels, int current)
    {
        stored = insert(std::move(playlist), channels);
        info = std::make_unique<M3U::PlaylistInfo>(stored, pool, manager.get());
        nextTurns();
        ASSERT_EQ(info->channels().size(), channels.size());
        info->setChannel(info->channels()[current]);
        window = std::make_unique<PlayerWindow>();
        screen = new M3UPlayerViewController(*info, nullptr, pool, emptyGuide());
        window->push(screen);
        video = screen->videoViewController();
        ASSERT_NE(video, nullptr);
        requests = std::make_unique<QSignalSpy>(video, &M3UVideoViewController::channelRequestFinished);
    }
    orvane::PlaybackInfo& playback() const { return *video->player().info(); }
    bool plays(const char* path) const
    {
        return playback().state() == PlaybackState::playing && playback().currentURL() == server.url(QString::fromLatin1(path));
    }
    std::optional<QDateTime> datePlayed(const QString& title)
    {
        for (const M3U::Channel& c : channelsOf(*stored.id))
            if (c.title == title)
                return c.datePlayed;
        return std::nullopt;
    }
    const M3U::Channel& channelNamed(const QString& title) const
    {
        return *std::find_if(info->channels().begin(), info->channels().end(), [&](const M3U::Channel& c) { return c.title == title; });
    }

    orvanetest::ScopedPlayerStorage storage;
    M3U::Playlist stored;
    std::unique_ptr<M3U::PlaylistInfo> info;
    std::unique_ptr<PlayerWindow> window;
    QPointer<M3UPlayerViewController> screen;
    QPointer<M3UVideoViewController> video;
    std::unique_ptr<QSignalSpy> requests;
};

class PortalPlayerTest : public ChannelPlayerTest {
protected:
    void SetUp() override
    {
        ChannelPlayerTest::SetUp();
        if (IsSkipped())
            return;
        server.route("GET", "/c/portal.php", [this](const testsupport::LoopbackServer::Request& request) {
            Reply reply;
            reply.contentType = "application/json";
            const std::string action = request.param("action");
            if (action == "handshake") {
                reply.body = R"({"js":{"token":"5A1E0C6F9B"}})";
            } else if (action == "create_link") {
                const std::string cmd = request.param("cmd");
                if (cmd.find("/ch/broken") != std::string::npos) {
                    reply.status = 500;
                    reply.body = "down";
                } else {
                    const bool slow = cmd.find("/ch/slow") != std::string::npos;
                    reply.delayMs = slow ? 1500 : 0;
                    reply.body = R"({"js":{"id":"1","cmd":"ffmpeg )" + link(slow ? "/slow.ts" : "/fast.ts").toStdString() + R"("}})";
                }
            } else {
                reply.body = R"({"js":{}})";
            }
            return reply;
        });
    }
    M3U::Playlist portalPlaylist()
    {
        M3U::Playlist p = newPlaylist(server.url(QStringLiteral("/c/?mac=00:1A:79:aB:cD:eF")), false, QStringLiteral("Portal"));
        p.type = M3U::PlaylistType::stb;
        return p;
    }
};

} // namespace

TEST_F(ChannelPlayerTest, EveryLinkIsAnItemAndTheHeadersReachTheServerChannelFirstThenSettingThenEngine)
{
    M3U::Channel alpha = channel(QStringLiteral("Alpha"), link("/a.ts") + "#backup@" + link("/a2.ts"));
    alpha.httpAttributes = {{"http-user-agent", "Box/1"}, {"http-referrer", "http://127.0.0.1/portal/"}};
    UserDefaults::standard().set(keys::mpvUserAgent, QStringLiteral("Mine/2"));
    open(newPlaylist(server.url(QStringLiteral("/list.m3u"))),
         {alpha, channel(QStringLiteral("Bravo"), link("/b.ts")), channel(QStringLiteral("Charlie"), link("/c.ts"))}, 0);
    ASSERT_TRUE(waitUntil([&] { return plays("/a.ts"); }, 10000));
    EXPECT_EQ(video->player().items().size(), 2u);
    EXPECT_EQ(playback().playlist().size(), 2u);

    struct Case {
        const char* channel;
        const char* path;
        std::optional<QString> setting;
        std::string userAgent, referrer;
    };
    const Case cases[] = {
        {"Alpha", "/a.ts", QStringLiteral("Mine/2"), "Box/1", "http://127.0.0.1/portal/"},
        {"Bravo", "/b.ts", QStringLiteral("Mine/2"), "Mine/2", ""},
        {"Charlie", "/c.ts", std::nullopt, "libmpv", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        if (c.setting)
            UserDefaults::standard().set(keys::mpvUserAgent, *c.setting);
        else
            UserDefaults::standard().remove(keys::mpvUserAgent);
        if (info->channel()->title != QLatin1String(c.channel))
            info->setChannel(channelNamed(QString::fromLatin1(c.channel)));
        ASSERT_TRUE(waitUntil([&] { return server.requestCount(c.path) > 0; }, 10000));
        const auto sent = server.requests(c.path).back();
        EXPECT_EQ(sent.header("User-Agent").substr(0, c.userAgent.size()), c.userAgent);
        EXPECT_EQ(sent.header("Referer"), c.referrer);
    }
}

// The setting is read as each video controller is made, before its view loads, and its output
// takes the flag as it loads: a screen open when the setting changes keeps what it was given.
TEST_F(ChannelPlayerTest, ThePictureInPictureSettingIsReadAsEachScreenIsMade)
{
    using platform::settings::PiPMode;
    const auto setPiP = [](PiPMode mode) { platform::settings::AppDefaults<PiPMode>::setValueForKey(mode, keys::mpvPiP); };
    setPiP(PiPMode::disabled);
    open(newPlaylist(server.url(QStringLiteral("/list.m3u"))), {channel(QStringLiteral("First"), link("/first.ts"))}, 0);
    EXPECT_FALSE(video->isPictureInPictureEnabled);
    EXPECT_FALSE(video->contentViewController()->isPictureInPictureEnabled);

    setPiP(PiPMode::automatically);
    EXPECT_FALSE(video->contentViewController()->isPictureInPictureEnabled);
    EXPECT_TRUE(M3UVideoViewController(*info).isPictureInPictureEnabled);
    setPiP(PiPMode::disabled);
    EXPECT_FALSE(M3UVideoViewController(*info).isPictureInPictureEnabled);
    UserDefaults::standard().remove(keys::mpvPiP);
    EXPECT_TRUE(M3UVideoViewController(*info).isPictureInPictureEnabled) << "the default is automatically";
}

TEST_F(ChannelPlayerTest, EveryStartAndResumeDatesTheChannelThatPlays)
{
    open(newPlaylist(server.url(QStringLiteral("/list.m3u"))), {channel(QStringLiteral("First"), link("/first.ts"))}, 0);
    const QDateTime started = clock->now();
    ASSERT_TRUE(waitUntil([&] { return plays("/first.ts"); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return datePlayed(QStringLiteral("First")) == started; }, 10000));

    clock->advance(90);
    screen->playctrlInfo()->setPause(true);
    ASSERT_TRUE(waitUntil([&] { return playback().state() == PlaybackState::paused; }));
    nextTurns();
    EXPECT_EQ(datePlayed(QStringLiteral("First")), started) << "a pause dates nothing";
    screen->playctrlInfo()->setPause(false);
    EXPECT_TRUE(waitUntil([&] { return datePlayed(QStringLiteral("First")) == started.addSecs(90); }, 10000));
}

TEST_F(ChannelPlayerTest, TheSendToTVRecordNamesThePlayingChannelUntilTheEngineShutsDown)
{
    M3U::Channel first = channel(QStringLiteral("First"), link("/first.ts"));
    first.attributes.insert(QStringLiteral("tvg-logo"), QStringLiteral("not a url"));
    open(newPlaylist(server.url(QStringLiteral("/list.m3u")), false, QStringLiteral("Home")), {first}, 0);
    ASSERT_TRUE(waitUntil([&] { return plays("/first.ts"); }, 10000));
    ASSERT_TRUE(Castra::shared().playback);
    EXPECT_EQ(Castra::shared().playback->channel.urlString, link("/first.ts"));
    EXPECT_EQ(Castra::shared().playback->channel.tvgLogoURL, std::nullopt);
    EXPECT_EQ(Castra::shared().playback->playlist.title, QStringLiteral("Home"));
    EXPECT_EQ(video->player().items().front()->artworkURL, std::nullopt);

    video->contentViewController()->teardown(); // the video output first, then the engine
    ASSERT_TRUE(waitUntil([&] { return playback().state() == PlaybackState::shutDown; }));
    EXPECT_FALSE(Castra::shared().playback);
}

TEST_F(ChannelPlayerTest, LeavingThePlayerClearsTheSendToTVRecord)
{
    open(newPlaylist(server.url(QStringLiteral("/list.m3u"))), {channel(QStringLiteral("First"), link("/first.ts"))}, 0);
    ASSERT_TRUE(waitUntil([&] { return plays("/first.ts"); }, 10000));
    ASSERT_TRUE(Castra::shared().playback);
    QTest::keyClick(screen, Qt::Key_Escape);
    window->navigation->finishTransition();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(screen);
    EXPECT_FALSE(Castra::shared().playback);
}

TEST_F(ChannelPlayerTest, NextAndPreviousWalkTheListAndStopAtItsEnds)
{
    open(newPlaylist(server.url(QStringLiteral("/list.m3u"))),
         {channel(QStringLiteral("Alpha"), link("/a.ts")), channel(QStringLiteral("Bravo"), link("/b.ts")),
          channel(QStringLiteral("Charlie"), link("/c.ts"))},
         0);
    ASSERT_TRUE(waitUntil([&] { return plays("/a.ts"); }, 10000));
    struct Step {
        const char* what;
        std::function<void()> press;
        const char* current;
    };
    const Step steps[] = {
        {"previous at the first", [&] { video->playPrevious(); }, "Alpha"},
        {"next", [&] { video->playNext(); }, "Bravo"},
        {"the N key", [&] { QTest::keyClick(screen, Qt::Key_N); }, "Charlie"},
        {"next at the last", [&] { video->playNext(); }, "Charlie"},
        {"the P key", [&] { QTest::keyClick(screen, Qt::Key_P); }, "Bravo"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.press();
        ASSERT_TRUE(info->channel());
        const QString current = QString::fromLatin1(step.current);
        EXPECT_EQ(info->channel()->title, current);
        // What the desktop's media controls offer.
        EXPECT_EQ(video->canPlayPrevious(), current != QLatin1String("Alpha"));
        EXPECT_EQ(video->canPlayNext(), current != QLatin1String("Charlie"));
    }
    ASSERT_TRUE(waitUntil([&] { return plays("/b.ts"); }, 10000));

    M3U::Channel gone = channelNamed(QStringLiteral("Bravo"));
    gone.id = 999999; // a refresh replaced the list
    info->setChannel(gone);
    EXPECT_FALSE(video->canPlayNext());
    video->playNext();
    EXPECT_EQ(info->channel()->id, 999999);
}

TEST_F(ChannelPlayerTest, SpaceAfterTheStreamEndedPlaysItAgain)
{
    QFile clip(testsupport::media::testClip()); // two seconds
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    server.serve("/short.mp4", clip.readAll().toStdString(), "video/mp4");
    open(newPlaylist(server.url(QStringLiteral("/list.m3u"))), {channel(QStringLiteral("Short"), link("/short.mp4"))}, 0);
    ASSERT_TRUE(waitUntil([&] { return plays("/short.mp4"); }, 10000));
    orvane::MPVPlayer& player = video->player().npc();
    ASSERT_TRUE(waitUntil([&] { return player.hasEnded(); }, 15000));
    const size_t requested = server.requestCount("/short.mp4");
    QTest::keyClick(screen, Qt::Key_Space); // once, whatever the last request was
    ASSERT_TRUE(waitUntil([&] { return plays("/short.mp4") && !player.hasEnded(); }, 10000));
    EXPECT_GT(server.requestCount("/short.mp4"), requested);
    EXPECT_FALSE(screen->playctrlInfo()->pause());
}

TEST_F(PortalPlayerTest, APortalPlaceholderPlaysThePortalsLinkAndTheLastChoiceWins)
{
    open(portalPlaylist(),
         {channel(QStringLiteral("Fast"), QStringLiteral("http://localhost/ch/fast")),
          channel(QStringLiteral("Slow"), QStringLiteral("http://localhost/ch/slow")), channel(QStringLiteral("First"), link("/first.ts"))},
         0);
    ASSERT_TRUE(waitUntil([&] { return plays("/fast.ts"); }, 10000));
    EXPECT_EQ(Castra::shared().playback->channel.urlString, link("/fast.ts"));
    EXPECT_EQ(video->playingChannel()->title, QStringLiteral("Fast"));

    requests->clear();
    info->setChannel(channelNamed(QStringLiteral("Slow")));
    info->setChannel(channelNamed(QStringLiteral("First"))); // chosen while the portal still thinks
    ASSERT_TRUE(waitUntil([&] { return requests->size() == 2; }, 10000)); // the slow answer came too
    ASSERT_TRUE(waitUntil([&] { return plays("/first.ts"); }, 10000));
    EXPECT_EQ(server.requestCount("/slow.ts"), 0u);
    EXPECT_EQ(video->playingChannel()->title, QStringLiteral("First"));
    EXPECT_EQ(Castra::shared().playback->channel.urlString, link("/first.ts"));
}

TEST_F(PortalPlayerTest, AFailingPortalLeavesTheOldStreamShowsWhyAndResumeDatesTheOldChannel)
{
    M3U::Channel first = channel(QStringLiteral("First"), link("/first.ts"));
    first.httpAttributes = {{"http-user-agent", "Box/1"}};
    open(portalPlaylist(), {first, channel(QStringLiteral("Broken"), QStringLiteral("http://localhost/ch/broken")),
                            channel(QStringLiteral("Fast"), QStringLiteral("http://localhost/ch/fast"))},
         0);
    ASSERT_TRUE(waitUntil([&] { return plays("/first.ts"); }, 10000));
    const CastraPlayback record = *Castra::shared().playback;

    requests->clear();
    info->setChannel(channelNamed(QStringLiteral("Broken")));
    ASSERT_TRUE(requests->wait(10000));
    ASSERT_TRUE(playback().error());
    EXPECT_FALSE(playback().error()->errorDescription().isEmpty());
    EXPECT_TRUE(plays("/first.ts"));
    EXPECT_EQ(video->player().userAgent(), QStringLiteral("Box/1"));
    EXPECT_EQ(*Castra::shared().playback, record);
    EXPECT_EQ(video->playingChannel()->title, QStringLiteral("First"));

    clock->advance(60);
    screen->playctrlInfo()->setPause(true);
    ASSERT_TRUE(waitUntil([&] { return playback().state() == PlaybackState::paused; }));
    screen->playctrlInfo()->setPause(false);
    ASSERT_TRUE(waitUntil([&] { return datePlayed(QStringLiteral("First")) == clock->now(); }, 10000));
    EXPECT_EQ(datePlayed(QStringLiteral("Broken")), std::nullopt);

    info->setChannel(channelNamed(QStringLiteral("Fast"))); // the next load clears the failure
    ASSERT_TRUE(waitUntil([&] { return plays("/fast.ts"); }, 10000));
    EXPECT_FALSE(playback().error());
}

TEST_F(ChannelPlayerTest, AChannelWithoutAPlayableLinkChangesNothingButTheFailureShown)
{
    M3U::Channel local = channel(QStringLiteral("Local"), QStringLiteral("file:///tmp/film.mkv"));
    open(newPlaylist(server.url(QStringLiteral("/list.m3u"))), {channel(QStringLiteral("First"), link("/first.ts")), local}, 0);
    ASSERT_TRUE(waitUntil([&] { return plays("/first.ts"); }, 10000));
    const CastraPlayback record = *Castra::shared().playback;
    requests->clear();
    info->setChannel(channelNamed(QStringLiteral("Local")));
    ASSERT_TRUE(waitUntil([&] { return requests->size() == 1; }));
    ASSERT_TRUE(playback().error());
    EXPECT_TRUE(plays("/first.ts"));
    EXPECT_EQ(*Castra::shared().playback, record);
    EXPECT_EQ(video->player().items().size(), 1u);
}

// A channel that cannot be opened shows its failure over black, not over the last picture of the
// channel before, and the list's bars stand still; the next channel that plays brings both back.
TEST_F(ChannelPlayerTest, AnUnreachableChannelShowsNoStalePictureAndStopsTheBars)
{
    open(newPlaylist(server.url(QStringLiteral("/list.m3u"))),
         {channel(QStringLiteral("First"), link("/first.ts")), channel(QStringLiteral("Gone"), link("/gone.ts")),
          channel(QStringLiteral("Back"), link("/b.ts"))},
         0);
    ASSERT_TRUE(waitUntil([&] { return plays("/first.ts"); }, 10000));
    orvane::MPVOGLPiPViewController* content = video->contentViewController();
    QWidget* surface = content->surface()->widget();
    ASSERT_TRUE(waitUntil([&] { return surface->isVisible(); }, 10000)) << "the first frame shows";
    auto* list = screen->findChild<PlaylistView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->audioState(), MusicIndicator::AudioState::play);

    info->setChannel(channelNamed(QStringLiteral("Gone")));
    ASSERT_TRUE(waitUntil([&] {
        return playback().error() && playback().state() != PlaybackState::playing && playback().state() != PlaybackState::starting;
    }, 10000));
    EXPECT_FALSE(surface->isVisible()) << "no picture of First behind the failure";
    EXPECT_EQ(list->audioState(), MusicIndicator::AudioState::pause);

    info->setChannel(channelNamed(QStringLiteral("Back")));
    ASSERT_TRUE(waitUntil([&] { return plays("/b.ts") && surface->isVisible(); }, 10000));
    EXPECT_EQ(list->audioState(), MusicIndicator::AudioState::play);
}
