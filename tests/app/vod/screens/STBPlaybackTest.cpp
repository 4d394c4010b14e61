// A portal's episode and film played on real libmpv: the film player asks the loopback portal for
// the link only as the film starts, and plays the stream that link names.
#include "app/player/MOVPlayerViewController.h"
#include "app/player/MOVVideoViewController.h"
#include "app/vod/STBMovieView.h"
#include "app/vod/STBSerieDataSource.h"
#include "Orvane/model/PlaybackInfo.h"

#include "tests/app/player/screens/PlayerScreenTestSupport.h"
#include "tests/app/stb/FakePortal.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace {

// Runs a real player window against a loopback portal. Each test starts playback through an app
// entry point, waits for playsTheStream(), then reads back through links() what the portal was
// asked.
class STBPlaybackTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so window stays null on a machine without a
        // display.
        if (!hasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        portal.server.serve("/media/stream.ts", channelStream(), "video/mp2t");
        // The raw string is closed and reopened to splice the URL into the JSON. The link carries
        // an "ffmpeg " prefix, while playsTheStream() compares with the bare URL, so a player that
        // kept the prefix would never match.
        portal.setJson("create_link", R"({"js":{"id":"1","cmd":"ffmpeg )" + streamURL().toString().toStdString() + R"("}})");
        window = std::make_unique<PlayerWindow>();
    }
    void TearDown() override
    {
        // TearDown runs after a skip too, when there is no window to unwind.
        if (window)
            window->navigation->popToRootViewController(false);
        nextTurns();
    }
    QUrl streamURL() const { return portal.server.url(QStringLiteral("/media/stream.ts")); }
    // The requests for a link, picked by action because the portal answers other actions on the
    // same path.
    std::vector<testsupport::LoopbackServer::Request> links() const
    {
        std::vector<testsupport::LoopbackServer::Request> found;
        for (const auto& request : portal.server.requests("/c/portal.php"))
            if (request.param("action") == "create_link")
                found.push_back(request);
        return found;
    }
    // The film player the screen pushed, once it plays the portal's stream.
    bool playsTheStream() const
    {
        // The cast gives null while another screen is on top, so this can be polled before the
        // player has been pushed.
        auto* player = qobject_cast<MOVPlayerViewController*>(window->top());
        if (!player || !player->videoViewController())
            return false;
        const orvane::PlaybackInfo& info = *player->videoViewController()->player().info();
        return info.state() == orvane::PlaybackState::playing && info.currentURL() == streamURL();
    }

    orvanetest::ScopedPlayerStorage storage;
    // Declared before stb, whose initialiser reads it, and so destroyed after both stb and window.
    stbtest::FakePortal portal;
    std::shared_ptr<STB::Client> stb = STB::Client::create(portal.portal());
    std::unique_ptr<PlayerWindow> window;
};

// A catalogue entry whose command follows from its id: "7" gives "ffmpeg /media/7.mpg".
STB::Stream entry(const QString& id, const QString& name)
{
    STB::Stream stream;
    stream.id = platform::json::DynamicNumber::string(id);
    stream.name = name;
    stream.cmd = QStringLiteral("ffmpeg /media/") + id + QStringLiteral(".mpg");
    return stream;
}

} // namespace

TEST_F(STBPlaybackTest, AnEpisodePlaysThroughTheLinkThePortalMakesAsItStarts)
{
    STBSerieDataSource source(stb, entry("4077", "Harbour Lights"));
    STB::Stream season = entry("4077:2", "Season 2");
    // The numbers have gaps, so episode 5 sits third in the list: sending its position instead of
    // its number would fail the check on "series" below.
    season.series = QList<qint64>{1, 2, 5, 7};
    source.play(season, *season.series, 5);
    ASSERT_TRUE(waitUntil([&] { return playsTheStream(); }, 10000));
    // Not null here, since playsTheStream() has just made the same cast successfully.
    auto* player = qobject_cast<MOVPlayerViewController*>(window->top());
    EXPECT_EQ(player->playlistInfo()->mov()->subtitle, "S02E05");
    const auto made = links();
    ASSERT_EQ(made.size(), 1u) << "only the episode that plays has a link";
    // The command reaches the portal without its "ffmpeg " prefix.
    EXPECT_EQ(made[0].param("cmd"), "/media/4077:2.mpg");
    EXPECT_EQ(made[0].param("series"), "5");
    EXPECT_EQ(made[0].param("type"), "vod");
}

TEST_F(STBPlaybackTest, AFilmPlaysThroughTheLinkOfItsCommand)
{
    STBMovieHeader header(stb, entry("7", "The Long Voyage"));
    header.play();
    ASSERT_TRUE(waitUntil([&] { return playsTheStream(); }, 10000));
    const auto made = links();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].param("cmd"), "/media/7.mpg");
    EXPECT_EQ(made[0].param("type"), "vod");
    EXPECT_EQ(made[0].param("forced_storage"), "undefined");
}
