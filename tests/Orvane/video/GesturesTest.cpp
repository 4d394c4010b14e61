// Holding the picture plays seekable media at double speed while the badge shows.
#include "Orvane/player/AdjustHelper.h"
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/video/GesturesCoordinator.h"

#include "platform/ui/services/Haptic.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvanetest;
using State = GesturesCoordinator::GestureState;

namespace {
// Installs itself as the process-wide haptics engine and leaves none installed when it goes, so
// only one should be alive at a time.
struct CountingHaptics : ui::Haptic::Engine {
    CountingHaptics() { ui::Haptic::setEngine(this); }
    ~CountingHaptics() override { ui::Haptic::setEngine(nullptr); }
    void impact(ui::Haptic::Style style) override { rigid += style == ui::Haptic::Style::Rigid ? 1 : 0; }
    int rigid = 0;
};

class GesturesTest : public testsupport::TempHomeTest {
protected:
    // The speeds the engine was sent so far, in order: a marker write behind them shows the
    // engine's queue has run everything asked before it.
    QStringList speedsSent(MPVPlayer& player)
    {
        // The number makes each marker unique, so an earlier one cannot end the wait. Dropping the
        // 14 characters of "Set property: " and the final "=" turns "Set property: marker1=" into
        // the property name "marker1".
        const QString marker = QStringLiteral("Set property: marker%1=").arg(++markers_);
        player.mpv()->async([name = marker.mid(14).chopped(1)](MPV& engine) { engine.setProperty(name, 0.0); });
        EXPECT_TRUE(waitUntil([&] { return logs_.contains(marker); }));
        QStringList speeds;
        // The matched prefix is 20 characters long, so what remains is the bare value, such as
        // "2.000000".
        for (const QString& line : logs_.lines())
            if (line.startsWith(QStringLiteral("Set property: speed=")))
                speeds << line.mid(20);
        // Clearing makes each call return only the speeds sent since the previous call.
        logs_.clear();
        return speeds;
    }
    ScopedPlayerStorage storage_;
    LogCapture logs_;
    int markers_ = 0;
};
} // namespace

// Unknown seekability is treated like live media: no badge, no speed and no tap. For seekable
// media only the beginning gives a tap, while both ending and cancelling return the speed to
// normal.
TEST_F(GesturesTest, LongPressTableOverSeekability)
{
    struct Case {
        std::optional<bool> seekable;
        State state;
        bool badgeAfter;
        QStringList speeds;
        int taps;
    };
    const Case cases[] = {
        {std::nullopt, State::began, false, {}, 0},
        {std::nullopt, State::ended, false, {}, 0},
        {false, State::began, false, {}, 0}, // live: no speed-up at all
        {false, State::cancelled, false, {}, 0},
        {true, State::began, true, {"2.000000"}, 1},
        {true, State::changed, true, {}, 0}, // moving the finger changes nothing
        {true, State::ended, false, {"1.000000"}, 0},
        {true, State::cancelled, false, {"1.000000"}, 0},
    };
    MPVPlayer player;
    player.play(); // playing, with nothing loaded
    GesturesCoordinator coordinator(&player, nullptr);
    CountingHaptics haptics;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.seekable ? int(*c.seekable) : -1) << " state " << int(c.state));
        // A moving finger has to leave the badge as it was, so that row starts with it showing.
        // The other rows start with it hidden, which proves that the beginning itself turns it on.
        AdjustHelper::shared().setShowSpeedUpHUD(c.state == State::changed);
        // The result is thrown away: the call only drains what the setup or the previous row sent.
        speedsSent(player);
        haptics.rigid = 0;
        player.info()->setSeekable(c.seekable);
        coordinator.longPress(c.state);
        EXPECT_EQ(AdjustHelper::shared().showSpeedUpHUD(), c.badgeAfter);
        EXPECT_EQ(speedsSent(player), c.speeds);
        EXPECT_EQ(haptics.rigid, c.taps);
    }
    // The helper is shared by the whole process, so the badge must not stay on for the next test.
    AdjustHelper::shared().setShowSpeedUpHUD(false);
}

// The badge depends on seekability alone, while the speed also needs a player that is not stopped.
// No play call is made here, so neither the press nor its end may send a speed.
TEST_F(GesturesTest, StoppedPlayerKeepsItsSpeedWhileTheBadgeFollowsTheFinger)
{
    MPVPlayer player;
    ASSERT_EQ(player.playerState(), MPVPlayer::PlayerState::stopped);
    player.info()->setSeekable(true);
    GesturesCoordinator coordinator(&player, nullptr);
    coordinator.longPress(State::began);
    EXPECT_TRUE(AdjustHelper::shared().showSpeedUpHUD());
    coordinator.longPress(State::ended);
    EXPECT_FALSE(AdjustHelper::shared().showSpeedUpHUD());
    EXPECT_EQ(speedsSent(player), QStringList());
}
