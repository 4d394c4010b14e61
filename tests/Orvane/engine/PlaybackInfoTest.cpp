// The observable playback record and its published companion.
#include "Orvane/model/PlaybackInfo.h"

#include "tests/Orvane/OrvaneTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvane;
using orvanetest::waitUntil;

TEST(PlaybackInfoTest, StartsIdleWithNothingKnown)
{
    PlaybackInfo info;
    EXPECT_EQ(info.state(), PlaybackState::idle);
    EXPECT_EQ(info.playSpeed(), 1.0);
    EXPECT_FALSE(info.seekable());
    EXPECT_FALSE(info.videoPosition());
    EXPECT_FALSE(info.videoDuration());
    EXPECT_EQ(info.observed()->videoPosition, VideoTime(0));
}

TEST(PlaybackInfoTest, NetworkFlagFollowsTheAddress)
{
    PlaybackInfo info;
    info.setCurrentURL(QUrl::fromLocalFile("/tmp/a.mp4"));
    EXPECT_FALSE(info.isNetworkResource());
    info.setCurrentURL(QUrl("http://host/a.m3u8"));
    EXPECT_TRUE(info.isNetworkResource());
    info.setCurrentURL(std::nullopt);
    EXPECT_FALSE(info.isNetworkResource());
}

TEST(PlaybackInfoTest, ProgressFollowsPositionOverAKnownDuration)
{
    PlaybackInfo info;
    info.setVideoDuration(VideoTime(100));
    struct Case { double position; double progress; } cases[] = {{25, 0.25}, {150, 1.0}, {-3, 0.0}};
    for (auto c : cases) {
        info.setVideoPosition(VideoTime(c.position));
        EXPECT_DOUBLE_EQ(info.videoProgress(), c.progress) << c.position;
    }
    info.setVideoPosition(VideoTime(25));
    info.setVideoDuration(VideoTime(0));
    info.setVideoPosition(VideoTime(50));
    EXPECT_DOUBLE_EQ(info.videoProgress(), 0.25); // unknown length: progress stays
}

TEST(PlaybackInfoTest, ResetRunsLaterAndOverwritesEarlierWrites)
{
    PlaybackInfo info;
    info.setVideoDuration(VideoTime(100));
    info.setVideoPosition(VideoTime(50));
    info.reset();
    info.setState(PlaybackState::playing);
    EXPECT_EQ(info.state(), PlaybackState::playing);
    ASSERT_TRUE(waitUntil([&] { return info.state() == PlaybackState::idle; }));
    EXPECT_EQ(info.videoPosition(), VideoTime(0));
    EXPECT_EQ(info.videoDuration(), VideoTime(0));
    EXPECT_EQ(info.videoProgress(), 0.0);
    EXPECT_EQ(info.observed()->state, PlaybackState::idle);
    EXPECT_FALSE(info.observed()->seekable);
}

TEST(PlaybackInfoTest, CompanionSeesWritesAfterwardsInOrderAndLogsOnlyLoggedKeys)
{
    orvanetest::LogCapture logs;
    PlaybackInfo info;
    std::vector<PlaybackState> seen;
    QObject::connect(info.observed(), &PlaybackInfoObserved::stateChanged, [&] { seen.push_back(info.observed()->state); });
    info.setState(PlaybackState::starting);
    info.setState(PlaybackState::playing);
    info.setChapters({});
    EXPECT_TRUE(seen.empty()); // queued, even on the GUI thread
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<PlaybackState>{PlaybackState::starting, PlaybackState::playing}));
    const QStringList lines = logs.lines();
    EXPECT_EQ(lines.filter("Set ").size(), 2) << lines.join("\n").toStdString();
}
