// Brightness and volume of the sliders reach every player's engine, clamped; the desktop's media
// controls read and write the same volume.
#include "Orvane/nowplaying/MprisAdaptors.h"
#include "Orvane/nowplaying/MprisService.h"
#include "Orvane/player/AdjustHelper.h"
#include "Orvane/player/MPVPlayer.h"

#include "tests/Orvane/player/PlayerTestSupport.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvanetest;

namespace {
class AdjustHelperTest : public testsupport::TempHomeTest {
protected:
    void TearDown() override
    {
        AdjustHelper::shared().setBrightness(0.5);
        AdjustHelper::shared().setVolume(1.0);
    }
    ScopedPlayerStorage storage;
};
} // namespace

TEST_F(AdjustHelperTest, OvershootIsKeptButClampedForTheEngine)
{
    AdjustHelper& helper = AdjustHelper::shared();
    EXPECT_EQ(helper.engineBrightness(), 0); // the picture as it is
    EXPECT_EQ(helper.engineVolume(), 100);
    helper.setVolume(1.3);
    helper.setBrightness(-0.2);
    EXPECT_EQ(helper.volume(), 1.3);
    EXPECT_EQ(helper.brightness(), -0.2);
    EXPECT_EQ(helper.engineVolume(), 100);
    EXPECT_EQ(helper.engineBrightness(), -100);
    helper.setBrightness(0.75);
    helper.setVolume(-0.5);
    EXPECT_EQ(helper.engineBrightness(), 50);
    EXPECT_EQ(helper.engineVolume(), 0);
}

TEST_F(AdjustHelperTest, EveryNewPlayerStartsWithTheSlidersAndFollowsThem)
{
    LogCapture logs;
    AdjustHelper::shared().setVolume(1.3);
    AdjustHelper::shared().setBrightness(-0.2);
    MPVPlayer player;
    startHeadless(player);
    EXPECT_FALSE(logs.contains("Set property: volume")); // nothing loaded yet: nothing sent
    player.play({item(QUrl::fromLocalFile(testsupport::media::testClip()))}, 0);
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Set property: volume=100.000000"); }));
    EXPECT_TRUE(logs.contains("Set property: brightness=-100.000000"));

    // The media controls' volume is the same value, both ways.
    auto* adaptor = MprisService::shared().findChild<MprisPlayerAdaptor*>();
    ASSERT_NE(adaptor, nullptr);
    EXPECT_EQ(adaptor->volume(), 1.0); // what plays, not the overshoot
    adaptor->setVolume(0.25);
    EXPECT_EQ(AdjustHelper::shared().volume(), 0.25);
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Set property: volume=25.000000"); }));
    ASSERT_TRUE(waitUntil([&] { return player.mpv()->getDouble(QStringLiteral("volume")) == 25.0; }));
    player.quit();
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::shutDown; }));
}
