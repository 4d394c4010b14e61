#pragma once

#include <QTimer>
#include <QWidget>

namespace orvane {

class AdjustHelper;
class BrightnessView;
class FullscreenToggle;
class OSDFadingView;
class OSDTapCatcher;
class PlaybackFailedView;
class PlaybackInfo;
class PlaybackInfoView;
class PlaybackSpeedIndicator;
class PlayctrlInfo;
class PlayPauseButton;
class ScreenLockToggle;
class VolumeView;

// The on-screen display over every video. A status layer that always shows what it has to (the
// start-up spinner, buffering, a failure, the play button while paused, the "Fast forward" badge),
// and a control layer that a countdown hides 4 s into undisturbed playback: brightness at the
// left edge, lock above volume at the right edge in full screen, the "Fullscreen" pill windowed.
// It writes showOSD, isLandsacpe (once, from the window) and the panel flags into the controls'
// state, and keeps at most one panel open.
class OSDView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal controlLayerOpacity READ controlLayerOpacity WRITE setControlLayerOpacity)
public:
    static constexpr double countdownStart = 4.0;
    static constexpr int tickMs = 500;
    static constexpr int sidePadding = 12;
    static constexpr int sideSpacing = 12;
    static constexpr int speedIndicatorPadding = 30;
    static constexpr int fullscreenButtonHeight = 38;

    OSDView(PlaybackInfo& playbackInfo, PlayctrlInfo& playctrlInfo, QWidget* parent = nullptr);

    double timeRemaining() const { return timeRemaining_; }
    // One step of the countdown; the 0.5 s timer calls it.
    void tick();
    void restart();
    void backgroundTap();

    qreal controlLayerOpacity() const { return controlLayerOpacity_; }
    void setControlLayerOpacity(qreal opacity);

    OSDTapCatcher* tapCatcher() const { return tapCatcher_; }
    PlaybackInfoView* playbackInfoView() const { return playbackInfoView_; }
    PlaybackFailedView* failedView() const { return failedView_; }
    PlayPauseButton* playPauseButton() const { return playPause_; }
    PlaybackSpeedIndicator* speedIndicator() const { return speedIndicator_; }
    BrightnessView* brightnessView() const { return brightness_; }
    ScreenLockToggle* screenLockToggle() const { return lock_; }
    VolumeView* volumeView() const { return volume_; }
    FullscreenToggle* fullscreenToggle() const { return fullscreen_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintOnlyWithPiecesShown();
    void connectModels();
    void syncShowOSD();
    // Presence and opacity of every piece from the current state.
    void sync();
    void layoutPieces();
    void updatePointer();

    PlaybackInfo& playbackInfo_;
    PlayctrlInfo& playctrlInfo_;
    AdjustHelper& helper_;
    QTimer timer_;
    double timeRemaining_ = countdownStart;
    qreal controlLayerOpacity_ = 1;
    qreal controlLayerTarget_ = 1;
    bool appeared_ = false;
    bool showPlaylist_;
    bool isLandsacpe_;

    OSDTapCatcher* tapCatcher_;
    PlaybackInfoView* playbackInfoView_;
    PlaybackFailedView* failedView_;
    PlayPauseButton* playPause_;
    PlaybackSpeedIndicator* speedIndicator_;
    BrightnessView* brightness_;
    ScreenLockToggle* lock_;
    VolumeView* volume_;
    FullscreenToggle* fullscreen_;
};

} // namespace orvane
