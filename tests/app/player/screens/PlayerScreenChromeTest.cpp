// The player screens' chrome: the bar and the back button in step with the controls, going back
// out of full screen before leaving, the window's full screen as the player's landscape, and the
// player's keys.
#include "app/player/MOVPlayerViewController.h"

#include "Orvane/player/MOV.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"

#include "tests/app/player/screens/PlayerScreenTestSupport.h"
#include "tests/support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace playertest;
using orvane::PlayctrlInfo;

namespace {

class PlayerScreenChromeTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        screen = new MOVPlayerViewController(new orvane::MOVPlaylistInfo(QStringLiteral("Films"), {}, -1));
        player.push(screen);
        ASSERT_EQ(player.top(), screen);
    }

    bool barHidden() const { return player.navigation->isNavigationBarHidden(); }

    orvanetest::ScopedPlayerStorage storage;
    PlayerWindow player;
    QPointer<MOVPlayerViewController> screen;
};

} // namespace

TEST_F(PlayerScreenChromeTest, BarAndBackButtonFollowListLockAndControls)
{
    struct Step {
        const char* what;
        std::function<void(PlayctrlInfo&)> change;
        bool barHidden, backHidden;
    };
    const Step steps[] = {
        {"start", [](PlayctrlInfo&) {}, false, false},
        {"list opens", [](PlayctrlInfo& c) { c.setShowPlaylist(true); }, true, false},
        {"list closes", [](PlayctrlInfo& c) { c.setShowPlaylist(false); }, false, false},
        {"locked", [](PlayctrlInfo& c) { c.setIsLocked(true); }, false, true},
        {"controls hide while locked", [](PlayctrlInfo& c) { c.setShowOSD(false); }, false, true},
        {"controls show while locked", [](PlayctrlInfo& c) { c.setShowOSD(true); }, false, true},
        {"controls hide again", [](PlayctrlInfo& c) { c.setShowOSD(false); }, false, true},
        {"unlocked with the controls hidden", [](PlayctrlInfo& c) { c.setIsLocked(false); }, false, false},
        {"the controls' next change brings it in step", [](PlayctrlInfo& c) { c.setShowOSD(false); }, false, true},
        {"controls show", [](PlayctrlInfo& c) { c.setShowOSD(true); }, false, false},
    };
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItems(), QList<ui::BarButtonItem*>{screen->backButton()});
    EXPECT_TRUE(screen->navigationItem()->hidesBackButton());
    EXPECT_EQ(player.navigation->barStyle(), ui::NavigationController::BarStyle::Transparent);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*screen->playctrlInfo());
        nextTurns();
        EXPECT_EQ(barHidden(), step.barHidden);
        EXPECT_EQ(screen->isBackButtonHidden(), step.backHidden);
        EXPECT_EQ(screen->navigationItem()->leftBarButtonItems().isEmpty(), step.backHidden);
    }
}

TEST_F(PlayerScreenChromeTest, EscLeavesFullScreenFirstThenLeavesTheScreen)
{
    QTest::keyClick(screen, Qt::Key_F);
    nextTurns();
    EXPECT_TRUE(screen->playctrlInfo()->isLandsacpe());
    EXPECT_TRUE(player.window.isFullScreen());

    screen->playctrlInfo()->setIsLocked(true); // the back button hides, the key still works
    nextTurns();
    ASSERT_TRUE(screen->isBackButtonHidden());
    QTest::keyClick(screen, Qt::Key_Escape);
    nextTurns();
    EXPECT_FALSE(screen->playctrlInfo()->isLandsacpe());
    EXPECT_FALSE(player.window.isFullScreen());
    EXPECT_EQ(player.top(), screen.data()) << "the first Esc only leaves full screen";

    QTest::keyClick(screen, Qt::Key_Escape, Qt::NoModifier);
    player.navigation->finishTransition();
    EXPECT_NE(player.top(), screen.data());
    EXPECT_EQ(player.navigation->viewControllers().size(), 1);
}

TEST_F(PlayerScreenChromeTest, TheWindowManagersFullScreenIsTheLandscapeAndAltLeftRestoresTheWindow)
{
    player.window.setWindowState(player.window.windowState() | Qt::WindowFullScreen);
    nextTurns();
    EXPECT_TRUE(screen->playctrlInfo()->isLandsacpe());
    EXPECT_TRUE(screen->playctrlInfo()->observed()->isLandsacpe());

    QTest::keyClick(screen, Qt::Key_Left, Qt::AltModifier);
    nextTurns();
    EXPECT_FALSE(player.window.isFullScreen());
    EXPECT_FALSE(screen->playctrlInfo()->isLandsacpe());
    EXPECT_EQ(player.top(), screen.data());

    player.window.setWindowState(player.window.windowState() | Qt::WindowFullScreen);
    nextTurns();
    ASSERT_TRUE(screen->playctrlInfo()->isLandsacpe());
    player.window.setWindowState(player.window.windowState() & ~Qt::WindowFullScreen);
    nextTurns();
    EXPECT_FALSE(screen->playctrlInfo()->isLandsacpe());
}

TEST_F(PlayerScreenChromeTest, LeavingWithTheListOpenGivesTheScreenBelowItsBarAndItsWindow)
{
    screen->playctrlInfo()->setShowPlaylist(true);
    QTest::keyClick(screen, Qt::Key_L); // locking goes full screen
    nextTurns();
    ASSERT_TRUE(barHidden());
    ASSERT_TRUE(screen->playctrlInfo()->isLocked());
    ASSERT_TRUE(player.window.isFullScreen());

    player.navigation->popViewController(false);
    player.navigation->finishTransition();
    nextTurns();
    EXPECT_FALSE(barHidden());
    EXPECT_EQ(player.navigation->barStyle(), ui::NavigationController::BarStyle::Opaque);
    EXPECT_FALSE(player.window.isFullScreen());
    EXPECT_EQ(ui::OrientationLock::shared().supportedOrientations(), int(ui::OrientationLock::Portrait));
}

TEST_F(PlayerScreenChromeTest, AppearingAgainKeepsTheTransparentBar)
{
    EXPECT_EQ(screen->navigationBarAlpha(), -1);
    player.navigation->pushViewController(new ui::ViewController, false);
    player.navigation->finishTransition();
    nextTurns();
    EXPECT_EQ(player.navigation->barStyle(), ui::NavigationController::BarStyle::Opaque);
    player.navigation->popViewController(false);
    player.navigation->finishTransition();
    nextTurns();
    EXPECT_EQ(screen->navigationBarAlpha(), -1);
    EXPECT_EQ(player.navigation->barStyle(), ui::NavigationController::BarStyle::Transparent);
}

TEST_F(PlayerScreenChromeTest, SpacePausesAndResumes)
{
    QList<bool> asked;
    QObject::connect(screen->playctrlInfo()->observed(), &orvane::PlayctrlInfoObserved::pauseChanged, [&](bool p) { asked << p; });
    QTest::keyClick(screen, Qt::Key_Space);
    QTest::keyClick(screen, Qt::Key_Space);
    nextTurns();
    EXPECT_EQ(asked, (QList<bool>{true, false}));
}
