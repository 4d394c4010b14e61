// The on-screen display: the countdown, restarts, the background tap, one panel at a time, which
// controls show, and the desktop's pointer rules.
#include "Orvane/video/BrightnessView.h"
#include "Orvane/video/BufferingIndicator.h"
#include "Orvane/video/FullscreenToggle.h"
#include "Orvane/video/GesturesCoordinator.h"
#include "Orvane/video/OSDTapCatcher.h"
#include "Orvane/video/PlaybackFailedView.h"
#include "Orvane/video/PlaybackInfoView.h"
#include "Orvane/video/PlaybackSpeedIndicator.h"
#include "Orvane/video/PlayPauseButton.h"
#include "Orvane/video/ScreenLockToggle.h"
#include "Orvane/video/VerticalSlider.h"
#include "Orvane/video/VolumeView.h"

#include "platform/ui/services/OrientationLock.h"

#include "tests/Orvane/video/OSDTestSupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace osdtest;

// The eighth tick is the first that may hide the controls, so each row checks both sides of that
// edge. Any state other than playing, or an open panel, holds the countdown.
TEST_F(OSDTest, CountdownHidesOnTheEighthTickOnlyWhilePlayingWithNoPanelOpen)
{
    struct Case {
        const char* name;
        PlaybackState state;
        bool volumeOpen;
        bool shownAfterEight;
    };
    const Case cases[] = {
        {"playing", PlaybackState::playing, false, false},
        {"starting", PlaybackState::starting, false, true},
        {"paused", PlaybackState::paused, false, true},
        {"idle", PlaybackState::idle, false, true},
        {"an open panel", PlaybackState::playing, true, true},
    };
    // The volume control is present only in full screen. In a window its visibility would be false
    // throughout and could not show that the layer follows the flag.
    fullScreen(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controls.setIsVolumeViewActive(c.volumeOpen);
        playback.setState(c.state);
        // Comes after the state and panel are set, so the row starts with the controls shown and a
        // full countdown, whatever the previous row left.
        osd->restart();
        ticks(7);
        EXPECT_TRUE(controls.showOSD());
        ticks(1);
        EXPECT_EQ(controls.showOSD(), c.shownAfterEight);
        EXPECT_EQ(osd->volumeView()->isVisible(), c.shownAfterEight); // the layer goes with the flag
        controls.setIsVolumeViewActive(false);
    }
    // A layer that went stays gone while paused, until a restart.
    playback.setState(PlaybackState::playing);
    osd->restart();
    ticks(8);
    playback.setState(PlaybackState::paused);
    ticks(3);
    EXPECT_FALSE(controls.showOSD());
    EXPECT_FALSE(osd->brightnessView()->isVisible()); // the whole control layer went
}

// The rows run in order on the same controls, each starting from what the one before left: the
// list can close only because the first row opened it. Assigning the value already held does not
// restart anything.
TEST_F(OSDTest, RestartsOnClosingTheListAndOnEveryFullScreenChange)
{
    struct Case {
        const char* name;
        std::function<void(PlayctrlInfo&)> change;
        bool restarts;
    };
    const Case cases[] = {
        {"list opens", [](PlayctrlInfo& c) { c.setShowPlaylist(true); }, false},
        {"list closes", [](PlayctrlInfo& c) { c.setShowPlaylist(false); }, true},
        {"list stays closed", [](PlayctrlInfo& c) { c.setShowPlaylist(false); }, false},
        {"full screen", [](PlayctrlInfo& c) { c.setIsLandsacpe(true); }, true},
        {"full screen again", [](PlayctrlInfo& c) { c.setIsLandsacpe(true); }, false},
        {"windowed", [](PlayctrlInfo& c) { c.setIsLandsacpe(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the countdown out first, so controls that show afterwards can only come from the
        // change under test.
        osd->restart();
        ticks(8);
        c.change(controls);
        EXPECT_EQ(controls.showOSD(), c.restarts);
        EXPECT_EQ(osd->timeRemaining(), c.restarts ? OSDView::countdownStart : 0);
    }
}

// Since opening one panel closes the other, a click finds at most one to close. Only a click that
// finds none restarts the countdown.
TEST_F(OSDTest, BackgroundClickClosesVolumeElseBrightnessElseRestarts)
{
    fullScreen(true);
    controls.setIsBrightnessViewActive(true);
    controls.setIsVolumeViewActive(true); // one panel at a time
    EXPECT_FALSE(controls.isBrightnessViewActive());
    controls.setIsBrightnessViewActive(true);
    EXPECT_FALSE(controls.isVolumeViewActive());
    controls.setIsVolumeViewActive(true);

    // The value stays at the full 4.0, although the same three ticks would otherwise have used
    // part of it.
    ticks(3); // frozen while a panel is open
    EXPECT_EQ(osd->timeRemaining(), 4.0);
    playback.setState(PlaybackState::playing);
    controls.setIsBrightnessViewActive(true);
    EXPECT_FALSE(controls.isVolumeViewActive());

    click(osd->tapCatcher());
    EXPECT_FALSE(controls.isBrightnessViewActive());
    controls.setIsVolumeViewActive(true);
    click(osd->tapCatcher());
    EXPECT_FALSE(controls.isVolumeViewActive());
    // With both panels closed the countdown runs again. Eight ticks use up 4.0, which works out at
    // 0.5 a tick, so about 2.5 is left when the click sets it back to the start.
    ticks(3);
    click(osd->tapCatcher());
    EXPECT_EQ(osd->timeRemaining(), 4.0);
    ticks(8);
    click(osd->tapCatcher()); // a click brings the hidden controls back, never hides them
    EXPECT_TRUE(controls.showOSD());
}

// The panel has its own tick, separate from the overlay's countdown. A click that opens it allows
// five ticks; letting go of the slider allows two.
TEST_F(OSDTest, PanelClosesOnTickFiveAfterAClickAndOnTickTwoAfterADrag)
{
    fullScreen(true);
    VolumeView* volume = osd->volumeView();
    click(volume);
    EXPECT_TRUE(controls.isVolumeViewActive());
    EXPECT_EQ(haptics.light, 1);
    // The same widget grows into the slider and shrinks back to a button, so its height tells
    // which form it has.
    EXPECT_EQ(volume->height(), ProgressBar::sliderHeight);
    for (int tick = 1; tick <= 4; ++tick)
        volume->tick();
    EXPECT_TRUE(controls.isVolumeViewActive());
    volume->tick();
    EXPECT_FALSE(controls.isVolumeViewActive());
    EXPECT_EQ(volume->height(), ProgressBar::buttonSide);

    click(volume);
    VerticalSlider* slider = volume->slider();
    // The pointer travels 30 pixels up, from 100 to 70. On a slider 120 pixels high that is a
    // quarter, so the volume goes from 0.6 to 0.85 wherever the press landed.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(20, 100));
    QTest::mouseMove(slider, QPoint(20, 70));
    // Ten ticks are twice what an untouched panel is allowed, so only the held button can be
    // keeping it open.
    for (int tick = 1; tick <= 10; ++tick)
        volume->tick(); // never closes under a drag
    EXPECT_TRUE(controls.isVolumeViewActive());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(20, 70));
    EXPECT_NEAR(AdjustHelper().volume(), 0.6 + 0.25, 1e-9);
    // The release starts a fresh, shorter wait: the panel survives the first tick and closes on
    // the second.
    volume->tick();
    EXPECT_TRUE(controls.isVolumeViewActive());
    volume->tick();
    EXPECT_FALSE(controls.isVolumeViewActive());
}

// Being present and being visible are checked apart. The lock and the panels remove single
// controls, while the open list also takes the opacity of the whole layer to 0.
TEST_F(OSDTest, SideControlsFollowTheLayoutTheLockAndTheOpenPanel)
{
    struct Case {
        const char* name;
        bool fullScreen, locked, volumeOpen, brightnessOpen, list;
        bool brightness, lock, volume;
    };
    const Case cases[] = {
        {"windowed", false, false, false, false, false, false, false, false},
        {"full screen", true, false, false, false, false, true, true, true},
        {"locked", true, true, false, false, false, false, true, false},
        {"volume open", true, false, true, false, false, false, false, true},
        {"brightness open", true, false, false, true, false, true, false, false},
        {"list open", true, false, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controls.setIsLocked(c.locked);
        // No row opens both panels, because opening the second would close the first.
        controls.setIsVolumeViewActive(c.volumeOpen);
        controls.setIsBrightnessViewActive(c.brightnessOpen);
        controls.setShowPlaylist(c.list);
        fullScreen(c.fullScreen);
        EXPECT_EQ(osd->brightnessView()->isPresent(), c.brightness);
        EXPECT_EQ(osd->screenLockToggle()->isPresent(), c.lock);
        EXPECT_EQ(osd->volumeView()->isPresent(), c.volume);
        EXPECT_EQ(osd->controlLayerOpacity(), c.list ? 0 : 1);
        for (OSDFadingView* piece : {(OSDFadingView*)osd->brightnessView(), (OSDFadingView*)osd->screenLockToggle(),
                                      (OSDFadingView*)osd->volumeView()})
            EXPECT_EQ(piece->isVisible(), piece->isPresent() && !c.list);
        // Back to a neutral state, so a panel or lock from this row cannot affect the next while
        // its flags are being set one by one.
        controls.setShowPlaylist(false);
        controls.setIsLocked(false);
        controls.setIsVolumeViewActive(false);
        controls.setIsBrightnessViewActive(false);
    }
}

// Presence comes from the video's shape and the lock, opacity from the playback state and the
// layout. They are independent: a tall video that plays has opacity 1 but no pill. Wide means
// strictly wider than high, so 500 × 500 does not qualify.
TEST_F(OSDTest, PillOnlyForWideVideoTransparentUnlessPlayingAbsentWhileLockedAndAlwaysAsksFullScreen)
{
    struct Case {
        const char* name;
        VideoSize video;
        PlaybackState state;
        bool locked;
        bool present;
        qreal opacity;
    };
    const Case cases[] = {
        {"wide, playing", {1920, 1080}, PlaybackState::playing, false, true, 1},
        {"tall", {1080, 1920}, PlaybackState::playing, false, false, 1},
        {"square", {500, 500}, PlaybackState::playing, false, false, 1},
        {"unknown size", {0, 0}, PlaybackState::playing, false, false, 1},
        {"paused", {1920, 1080}, PlaybackState::paused, false, true, 0},
        {"starting", {1920, 1080}, PlaybackState::starting, false, true, 0},
        {"locked", {1920, 1080}, PlaybackState::playing, true, false, 1},
    };
    FullscreenToggle* pill = osd->fullscreenToggle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playback.setVideoSize(c.video);
        playback.setState(c.state);
        controls.setIsLocked(c.locked);
        EXPECT_EQ(pill->isPresent(), c.present);
        EXPECT_EQ(pill->opacity(), c.opacity);
        EXPECT_EQ(pill->isVisible(), c.present && c.opacity > 0);
        if (pill->isPresent() && c.opacity == 0) { // a transparent pill leaves the click to the picture
            EXPECT_EQ(window.childAt(pill->geometry().center()), osd->tapCatcher());
        }
    }
    // The last row left the controls locked, so the conditions for a clickable pill are restored
    // before the click.
    controls.setIsLocked(false);
    playback.setVideoSize({1920, 1080});
    playback.setState(PlaybackState::playing);
    EXPECT_EQ(window.childAt(pill->geometry().center()), pill);
    QSignalSpy asks(&ui::OrientationLock::shared(), &ui::OrientationLock::rotationAttempted);
    click(pill);
    EXPECT_TRUE(controls.isLandsacpe());
    EXPECT_EQ(pill->opacity(), 0); // hidden in full screen
    // Called directly because the pill is transparent in full screen and a click there would not
    // reach it.
    pill->toggle();                // even turning it off asks for full screen
    EXPECT_FALSE(controls.isLandsacpe());
    // One request for each direction, and the orientation asked for is the same after both.
    EXPECT_EQ(asks.size(), 2);
    EXPECT_EQ(ui::OrientationLock::shared().supportedOrientations(), int(ui::OrientationLock::LandscapeRight));
    EXPECT_EQ(haptics.light, 2);
    // The orientation lock is shared by the process, so the request must not carry over into later
    // tests.
    ui::OrientationLock::reset();
}

// The countdown is run out first and the controls stay hidden, so whatever shows from here on does
// not depend on them.
TEST_F(OSDTest, StatusLayerShowsWhateverTheCountdownDoes)
{
    ticks(8);
    ASSERT_FALSE(controls.showOSD());
    playback.setState(PlaybackState::paused);
    EXPECT_TRUE(osd->playPauseButton()->isVisible());
    click(osd->playPauseButton());
    EXPECT_FALSE(controls.pause());

    playback.setState(PlaybackState::starting);
    EXPECT_TRUE(osd->playbackInfoView()->isVisible());
    EXPECT_FALSE(osd->playbackInfoView()->showsBufferingPanel()); // the disc
    EXPECT_EQ(osd->playbackInfoView()->size(), QSize(32, 32));
    // While starting, the wait for the cache decides between the small disc and the buffering
    // panel.
    playback.setPausedForCache(true);
    EXPECT_TRUE(osd->playbackInfoView()->showsBufferingPanel());
    // Playing does not hide the indicator while the cache is still being waited for. It goes only
    // once that flag is cleared too.
    playback.setState(PlaybackState::playing);
    EXPECT_TRUE(osd->playbackInfoView()->isVisible());
    playback.setPausedForCache(false);
    EXPECT_FALSE(osd->playbackInfoView()->isVisible());

    // A message of 3004 characters is far too long to fit, so the view has to stop at its maximum
    // height. The short error below shows that the height otherwise follows the text.
    playback.setError(MPVError::error(QString(3000, QLatin1Char('x')) + QStringLiteral(" end")));
    PlaybackFailedView* failure = osd->failedView();
    EXPECT_TRUE(failure->isVisible());
    EXPECT_LE(failure->width(), PlaybackFailedView::maximumWidth);
    EXPECT_EQ(failure->height(), PlaybackFailedView::maximumHeight);
    playback.setError(MPVError::errorOpen());
    EXPECT_LT(failure->height(), PlaybackFailedView::maximumHeight);
    EXPECT_EQ(window.childAt(failure->geometry().center()), osd->tapCatcher()); // it only shows

    PlaybackSpeedIndicator* badge = osd->speedIndicator();
    EXPECT_FALSE(badge->isStepping());
    // The badge follows the shared helper, not a press on the picture, and its stepping must stop
    // when it is hidden.
    AdjustHelper().setShowSpeedUpHUD(true);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_TRUE(badge->isStepping());
    EXPECT_EQ(badge->y(), OSDView::speedIndicatorPadding);
    AdjustHelper().setShowSpeedUpHUD(false);
    EXPECT_FALSE(badge->isStepping());
}

// A move restarts the countdown but closes no panel, a left click is a tap, and a long press uses
// up the click that its release would otherwise make.
TEST_F(OSDTest, PointerMovesRestartClicksAreTapsAndALongPressReleasesWithoutOne)
{
    fullScreen(true);
    OSDTapCatcher* picture = osd->tapCatcher();
    controls.setIsVolumeViewActive(true);
    QTest::mouseMove(picture, QPoint(300, 300));
    EXPECT_TRUE(controls.isVolumeViewActive()); // a move never closes a panel
    controls.setIsVolumeViewActive(false);

    ticks(8);
    EXPECT_FALSE(controls.showOSD());
    EXPECT_EQ(picture->cursor().shape(), Qt::BlankCursor); // full screen hides the pointer with the controls
    // Built and sent by hand with no button down, so the controls and the cursor can be checked
    // right after it without waiting.
    QMouseEvent move(QEvent::MouseMove, QPointF(310, 300), picture->mapToGlobal(QPointF(310, 300)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &move);
    EXPECT_TRUE(controls.showOSD());
    EXPECT_NE(picture->cursor().shape(), Qt::BlankCursor);

    QSignalSpy taps(picture, &OSDTapCatcher::tapped);
    GesturesCoordinator gestures(nullptr, nullptr);
    gestures.setView(picture);
    // This connection is what stops a held press from ending as a tap. Recognition comes before
    // the release, so the pending click is already cancelled when the button goes up.
    QObject::connect(&gestures, &GesturesCoordinator::longPressRecognized, picture, &OSDTapCatcher::cancelClick);
    click(picture, Qt::RightButton);
    EXPECT_EQ(taps.size(), 0);
    click(picture);
    EXPECT_EQ(taps.size(), 1);

    QSignalSpy held(&gestures, &GesturesCoordinator::longPressRecognized);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 300), picture->mapToGlobal(QPointF(300, 300)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &press);
    // The button is still down here. The wait ends as soon as the press is recognised; ten seconds
    // is only the limit.
    ASSERT_TRUE(held.wait(10000));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(300, 300), picture->mapToGlobal(QPointF(300, 300)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &release);
    // Still the single tap from the ordinary click above, so the release added none.
    EXPECT_EQ(taps.size(), 1);
}

// The fixture is not used because it shows its window while being built, and this is about the
// first showing.
TEST(OSDFirstAppearance, TakesFullScreenFromTheWindow)
{
    for (bool full : {false, true}) {
        PlaybackInfo playback;
        PlayctrlInfo controls;
        // Starts with the opposite value, so a match afterwards can only come from the overlay
        // reading the window.
        controls.setIsLandsacpe(!full);
        QWidget window;
        window.resize(640, 360);
        auto* osd = new OSDView(playback, controls, &window);
        osd->resize(window.size());
        if (full)
            window.showFullScreen();
        else
            window.show();
        EXPECT_EQ(controls.isLandsacpe(), full);
    }
}

// Percentages are padded to two digits but may grow to three. A speed below the first prefix keeps
// its space, as in "532 /s". Double speed has its own phrase, while 3 shows the number.
TEST(OSDTexts, BufferingSpeedAndBadge)
{
    struct Case {
        QString actual, expected;
    };
    const Case cases[] = {
        {BufferingIndicator::percentText(5), QStringLiteral("Buffering… 05%")},
        {BufferingIndicator::percentText(0), QStringLiteral("Buffering… 00%")},
        {BufferingIndicator::percentText(100), QStringLiteral("Buffering… 100%")},
        {BufferingIndicator::speedText(1500000), QStringLiteral("1.5 M/s")},
        {BufferingIndicator::speedText(532), QStringLiteral("532 /s")},
        {BufferingIndicator::speedText(0), QStringLiteral("0 /s")},
        {PlaybackSpeedIndicator::text(2), QStringLiteral("Fast forward")},
        {PlaybackSpeedIndicator::text(3), QStringLiteral("3×")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// The result is the start value minus travel divided by height, kept between 0 and 1. Downward
// travel is positive: 0.3 with a quarter of the height down gives 0.05, and 0.1 with half the
// height down stops at exactly 0.
TEST(VerticalSliderDrag, FollowsTheDragRelativelyAndMutesExactlyAtZero)
{
    struct Case {
        double start, travelInHeights, end;
    };
    const Case cases[] = {
        {0.0, -1.0, 1.0},   // the full height upwards
        {0.0, -1.5, 1.0},   // and no further
        {0.3, 0.25, 0.05},  // a quarter down
        {0.3, 0.0, 0.3},    // a press never jumps
        {0.1, 0.5, 0.0},
    };
    // Travel is given in heights and turned into pixels here: -1.5 on a height of 120 is 180
    // pixels upwards.
    for (const Case& c : cases)
        EXPECT_NEAR(VerticalSlider::draggedValue(c.start, c.travelInHeights * 120, 120), c.end, 1e-12);
    EXPECT_DOUBLE_EQ(VerticalSlider::draggedValue(0.5, 10, 0), 0.0); // no height: no number, so 0

    double level = 0;
    // The slider reads and writes its level through these two functions, so the test's own
    // variable shows what the drag stored.
    VerticalSlider slider({[&] { return level; }, [&](double v) { level = v; }});
    slider.resize(40, 120);
    slider.show();
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(20, 119));
    // From 119 to -1 is 120 pixels, the full height, so the pointer has to end just above the
    // widget to reach 1.0.
    QTest::mouseMove(&slider, QPoint(20, -1));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(20, -1));
    EXPECT_DOUBLE_EQ(level, 1.0);

    // The symbol comes from the level passed in, not from the bound volume, which stays 0 here.
    // Only an exact 0 gives the muted symbol, so a drag to the bottom has to end on 0 and not
    // merely close to it.
    VolumeView volume({[] { return 0.0; }, [](double) {}}, {[] { return false; }, [](bool) {}});
    EXPECT_EQ(volume.symbolName(0.0), QStringLiteral("speaker.slash.fill"));
    EXPECT_EQ(volume.symbolName(0.001), QStringLiteral("speaker.wave.2.fill"));
}
