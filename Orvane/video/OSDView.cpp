#include "Orvane/video/OSDView.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/AdjustHelper.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Orvane/video/BrightnessView.h"
#include "Orvane/video/FullscreenToggle.h"
#include "Orvane/video/OSDTapCatcher.h"
#include "Orvane/video/PlaybackFailedView.h"
#include "Orvane/video/PlaybackInfoView.h"
#include "Orvane/video/PlaybackSpeedIndicator.h"
#include "Orvane/video/PlayPauseButton.h"
#include "Orvane/video/ScreenLockToggle.h"
#include "Orvane/video/VolumeView.h"

#include "platform/ui/theme/Animation.h"

#include <QEvent>

#include <algorithm>

namespace orvane {

namespace {
constexpr int stateFadeMs = 100;

void centre(QWidget* piece, QPointF at)
{
    piece->move(int(at.x() - piece->width() / 2.0), int(at.y() - piece->height() / 2.0));
}
} // namespace

OSDView::OSDView(PlaybackInfo& playbackInfo, PlayctrlInfo& playctrlInfo, QWidget* parent)
    : QWidget(parent), playbackInfo_(playbackInfo), playctrlInfo_(playctrlInfo), helper_(AdjustHelper::shared()),
      showPlaylist_(playctrlInfo.showPlaylist()), isLandsacpe_(playctrlInfo.isLandsacpe()),
      tapCatcher_(new OSDTapCatcher(this)), playbackInfoView_(new PlaybackInfoView(playbackInfo, this)),
      failedView_(new PlaybackFailedView(this)),
      playPause_(new PlayPauseButton({[this] { return playctrlInfo_.pause(); }, [this](bool on) { playctrlInfo_.setPause(on); }}, this)),
      speedIndicator_(new PlaybackSpeedIndicator(2, this)),
      brightness_(new BrightnessView({[this] { return helper_.brightness(); }, [this](double v) { helper_.setBrightness(v); }},
                                     {[this] { return playctrlInfo_.isBrightnessViewActive(); },
                                      [this](bool on) { playctrlInfo_.setIsBrightnessViewActive(on); }},
                                     this)),
      lock_(new ScreenLockToggle({[this] { return playctrlInfo_.isLocked(); }, [this](bool on) { playctrlInfo_.setIsLocked(on); }}, this)),
      volume_(new VolumeView({[this] { return helper_.volume(); }, [this](double v) { helper_.setVolume(v); }},
                             {[this] { return playctrlInfo_.isVolumeViewActive(); },
                              [this](bool on) { playctrlInfo_.setIsVolumeViewActive(on); }},
                             this)),
      fullscreen_(new FullscreenToggle({[this] { return playctrlInfo_.isLandsacpe(); },
                                        [this](bool on) { playctrlInfo_.setIsLandsacpe(on); }},
                                       fullscreenButtonHeight, this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    for (QObject* child : children())
        if (child != tapCatcher_ && child->isWidgetType())
            child->installEventFilter(this);
    timer_.setInterval(tickMs);
    connect(&timer_, &QTimer::timeout, this, &OSDView::tick);
    connect(tapCatcher_, &OSDTapCatcher::tapped, this, &OSDView::backgroundTap);
    connect(tapCatcher_, &OSDTapCatcher::pointerMoved, this, &OSDView::restart);
    connect(brightness_, &ProgressBar::formChanged, this, &OSDView::layoutPieces);
    connect(volume_, &ProgressBar::formChanged, this, &OSDView::layoutPieces);
    if (playbackInfo_.error())
        failedView_->setText(playbackInfo_.error()->errorDescription());
    connectModels();
    sync();
    paintOnlyWithPiecesShown();
}

void OSDView::connectModels()
{
    for (auto signal : {&PlaybackInfo::stateChanged, &PlaybackInfo::videoSizeChanged})
        connect(&playbackInfo_, signal, this, &OSDView::sync);
    connect(&playbackInfo_, &PlaybackInfo::errorChanged, this, [this] {
        if (const auto& error = playbackInfo_.error())
            failedView_->setText(error->errorDescription());
        sync();
    });
    for (auto signal : {&PlayctrlInfo::isLockedChanged, &PlayctrlInfo::showOSDChanged})
        connect(&playctrlInfo_, signal, this, &OSDView::sync);
    connect(&playctrlInfo_, &PlayctrlInfo::showPlaylistChanged, this, [this](bool show) {
        const bool closed = showPlaylist_ && !show;
        showPlaylist_ = show;
        if (closed)
            restart();
        sync();
    });
    connect(&playctrlInfo_, &PlayctrlInfo::isLandsacpeChanged, this, [this](bool landscape) {
        const bool changed = landscape != isLandsacpe_;
        isLandsacpe_ = landscape;
        if (changed)
            restart();
        sync();
    });
    // One panel at a time: opening one closes the other.
    connect(&playctrlInfo_, &PlayctrlInfo::isVolumeViewActiveChanged, this, [this](bool active) {
        if (active && playctrlInfo_.isBrightnessViewActive())
            playctrlInfo_.setIsBrightnessViewActive(false);
        volume_->refresh();
        sync();
    });
    connect(&playctrlInfo_, &PlayctrlInfo::isBrightnessViewActiveChanged, this, [this](bool active) {
        if (active && playctrlInfo_.isVolumeViewActive())
            playctrlInfo_.setIsVolumeViewActive(false);
        brightness_->refresh();
        sync();
    });
    connect(&helper_, &AdjustHelper::brightnessChanged, brightness_, qOverload<>(&QWidget::update));
    connect(&helper_, &AdjustHelper::volumeChanged, volume_, qOverload<>(&QWidget::update));
    connect(&helper_, &AdjustHelper::showSpeedUpHUDChanged, this, &OSDView::sync);
}

void OSDView::tick()
{
    if (playbackInfo_.state() != PlaybackState::playing || playctrlInfo_.isVolumeViewActive()
        || playctrlInfo_.isBrightnessViewActive())
        return;
    if (timeRemaining_ > 0) {
        timeRemaining_ -= tickMs / 1000.0;
        syncShowOSD();
    }
}

void OSDView::restart()
{
    timeRemaining_ = countdownStart;
    syncShowOSD();
}

// A tap never hides the controls; only the countdown does.
void OSDView::backgroundTap()
{
    if (playctrlInfo_.isVolumeViewActive())
        playctrlInfo_.setIsVolumeViewActive(false);
    else if (playctrlInfo_.isBrightnessViewActive())
        playctrlInfo_.setIsBrightnessViewActive(false);
    else
        restart();
}

// Written only when it changes: the twin would otherwise hear every tick.
void OSDView::syncShowOSD()
{
    const bool show = timeRemaining_ > 0;
    if (playctrlInfo_.showOSD() != show)
        playctrlInfo_.setShowOSD(show);
}

void OSDView::setControlLayerOpacity(qreal opacity)
{
    controlLayerOpacity_ = opacity;
    for (OSDFadingView* piece : std::initializer_list<OSDFadingView*>{brightness_, lock_, volume_, fullscreen_})
        piece->setLayerOpacity(opacity);
}

void OSDView::sync()
{
    const PlaybackState state = playbackInfo_.state();
    const bool playing = state == PlaybackState::playing;

    failedView_->setPresent(playbackInfo_.error().has_value());
    playPause_->fadeTo(state == PlaybackState::paused ? 1 : 0, stateFadeMs, false);
    speedIndicator_->fadeTo(helper_.showSpeedUpHUD() ? 1 : 0, stateFadeMs, false);

    const qreal layer = (playctrlInfo_.showPlaylist() ? 0 : 1) * (playctrlInfo_.showOSD() ? 1 : 0);
    if (controlLayerTarget_ != layer) {
        controlLayerTarget_ = layer;
        // Controls coming back show their first step with the next paint, not a timer tick later.
        if (layer > 0 && controlLayerOpacity_ == 0 && ui::Animation::enabled())
            setControlLayerOpacity(ui::Animation::criticalSpring(1.0 / 60));
        ui::Animation::animate(this, "controlLayerOpacity", layer, ui::Animation::springSettleMs,
                               ui::Animation::Curve::CriticalSpring);
    }
    brightness_->setPresent(playctrlInfo_.showBrightnessView());
    lock_->setPresent(playctrlInfo_.showScreenLockToggle());
    volume_->setPresent(playctrlInfo_.showVolumeView());
    const VideoSize& video = playbackInfo_.videoSize();
    fullscreen_->setPresent(!playctrlInfo_.isLocked() && video.height < video.width);
    // The pill hides itself in full screen.
    fullscreen_->fadeTo(playing && !playctrlInfo_.isLandsacpe() ? 1 : 0, stateFadeMs, false);
    lock_->update();
    layoutPieces();
    updatePointer();
}

void OSDView::updatePointer()
{
    if (!playctrlInfo_.showOSD() && playctrlInfo_.isLandsacpe())
        tapCatcher_->setCursor(Qt::BlankCursor);
    else
        tapCatcher_->unsetCursor();
}

void OSDView::layoutPieces()
{
    const QRectF bounds = rect();
    const QPointF middle = bounds.center();
    tapCatcher_->setGeometry(rect());
    centre(playbackInfoView_, middle);
    centre(failedView_, middle);
    centre(playPause_, middle);
    speedIndicator_->move(int((bounds.width() - speedIndicator_->width()) / 2), speedIndicatorPadding);

    centre(brightness_, QPointF(sidePadding + brightness_->width() / 2.0, middle.y()));
    const int right = int(bounds.width()) - sidePadding;
    int columnHeight = 0;
    for (OSDFadingView* piece : std::initializer_list<OSDFadingView*>{lock_, volume_})
        if (piece->isPresent())
            columnHeight += (columnHeight ? sideSpacing : 0) + piece->height();
    int y = int((bounds.height() - columnHeight) / 2);
    for (OSDFadingView* piece : std::initializer_list<OSDFadingView*>{lock_, volume_})
        if (piece->isPresent()) {
            piece->move(right - piece->width(), y);
            y += piece->height() + sideSpacing;
        }
    // Below the picture's middle; a wide window keeps it clear of the bottom strip.
    const qreal drop = std::min(bounds.width() / 2.4, bounds.height() / 4);
    centre(fullscreen_, QPointF(middle.x(), middle.y() + drop));
}

void OSDView::resizeEvent(QResizeEvent*) { layoutPieces(); }

bool OSDView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        paintOnlyWithPiecesShown();
    return QWidget::eventFilter(watched, event);
}

// The display lies over the picture, so every frame the raster output paints beneath it would
// repaint the display too, transparent as it is. With no piece shown it has nothing to draw and
// takes no part in paints; showing a piece brings it back with a whole repaint.
void OSDView::paintOnlyWithPiecesShown()
{
    bool shown = false;
    for (QObject* child : children())
        if (child != tapCatcher_ && child->isWidgetType() && !static_cast<QWidget*>(child)->isHidden())
            shown = true;
    if (updatesEnabled() != shown)
        setUpdatesEnabled(shown);
}

void OSDView::showEvent(QShowEvent* event)
{
    if (!appeared_) {
        appeared_ = true;
        // A wide window is no phone held sideways: full screen is what "landscape" means here.
        playctrlInfo_.setIsLandsacpe(window()->isFullScreen());
    }
    timer_.start();
    QWidget::showEvent(event);
}

void OSDView::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

} // namespace orvane
