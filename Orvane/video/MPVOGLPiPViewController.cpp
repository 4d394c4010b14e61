#include "Orvane/video/MPVOGLPiPViewController.h"

#include "Orvane/engine/MPVError.h"
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/video/MPVImageSurface.h"
#include "Orvane/video/MPVOGLHelper.h"
#include "Orvane/video/MPVSoftwareRenderer.h"
#include "Orvane/video/MPVVideoSurface.h"

#include <QLabel>
#include <QStackedLayout>

#include <cmath>

namespace orvane {

MPVOGLPiPViewController::MPVOGLPiPViewController(MPVPlayer& player, QWidget* parent)
    : ui::ViewController(parent), player_(&player), kind_(videoOutputKind())
{
    auto* layout = new QStackedLayout(this);
    layout->setStackingMode(QStackedLayout::StackAll);
    surface_ = makeSurface(this, true);
    surface_->widget()->hide(); // until the first frame
    errorLabel_ = new QLabel(this);
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    errorLabel_->hide();
    layout->addWidget(surface_->widget());
    layout->addWidget(errorLabel_);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
}

MPVOGLPiPViewController::~MPVOGLPiPViewController() { teardown(); }

void MPVOGLPiPViewController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    ui::ViewController::showEvent(event);
}

void MPVOGLPiPViewController::viewDidLoad()
{
    startEngine();
}

void MPVOGLPiPViewController::showError(const QString& text)
{
    errorText_ = text;
    errorLabel_->setText(text);
    errorLabel_->show();
    errorLabel_->raise();
    if (player_ && player_->info())
        player_->info()->setError(MPVError::error(text));
}

void MPVOGLPiPViewController::startEngine()
{
    // A stream that could not be opened leaves the last frame of the one before in the
    // output: the failure shows over black, and the next frame brings the surface back.
    auto hideStaleFrame = [this] {
        if (failedToOpen())
            surface_->widget()->hide();
    };
    connect(player_->info(), &PlaybackInfo::errorChanged, this, hideStaleFrame);
    connect(player_->info(), &PlaybackInfo::stateChanged, this, hideStaleFrame);
    auto engine = player_->mpv();
    if (!engine->initialize()) {
        showError(MPVError::errorOpen().errorDescription());
        return;
    }
    engine->startUp(MPV::playbackOptions());
    // The screen saver is kept away by the controller's inhibitor (a desktop has no display
    // layer doing it), so the controller keeps its default here.
    startRenderer(*engine);
    engine->installWakeupCallback(); // without a picture, sound and state still work
}

void MPVOGLPiPViewController::startRenderer(MPV& engine)
{
    QString error;
    if (kind_ == VideoOutputKind::raster) {
        softwareRenderer_ = MPVSoftwareRenderer::create(engine, &error);
        if (!softwareRenderer_) {
            showError(tr("The video output could not be started: %1").arg(error));
            return;
        }
        static_cast<MPVImageSurface*>(surface_)->setRenderer(softwareRenderer_.get(), true);
        // Sent from the render thread; frames are drawn at the screen's size, not the video's.
        connect(softwareRenderer_.get(), &MPVSoftwareRenderer::frameReady, this, &MPVOGLPiPViewController::frameShown,
                Qt::QueuedConnection);
        return;
    }
    helper_ = MPVOGLHelper::create(engine, &error);
    if (!helper_) {
        showError(tr("The video output could not be started: %1").arg(error));
        return;
    }
    static_cast<MPVVideoSurface*>(surface_)->setHelper(helper_.get());
    connect(helper_.get(), &MPVOGLHelper::frameReady, this, &MPVOGLPiPViewController::frameShown);
    // The frame buffer follows the video's size; the surfaces scale it with its aspect kept.
    auto applySize = [this] {
        if (helper_ && player_ && player_->info()) {
            const VideoSize size = player_->info()->videoSize();
            if (size.width > 0 || size.height > 0)
                helper_->setFrameSize(QSize(int(std::max<int64_t>(size.width, 1)), int(std::max<int64_t>(size.height, 1))));
        }
    };
    connect(player_->info(), &PlaybackInfo::videoSizeChanged, this, applySize);
    applySize();
}

// The screen's surface, or the picture-in-picture window's, showing this output's frames.
VideoFrameView* MPVOGLPiPViewController::makeSurface(QWidget* parent, bool isScreen)
{
    if (kind_ == VideoOutputKind::raster) {
        auto* surface = new MPVImageSurface(parent);
        if (softwareRenderer_)
            surface->setRenderer(softwareRenderer_.get(), isScreen);
        return surface;
    }
    auto* surface = new MPVVideoSurface(parent);
    if (helper_)
        surface->setHelper(helper_.get());
    return surface;
}

quint64 MPVOGLPiPViewController::framesRendered() const
{
    if (helper_)
        return helper_->framesRendered();
    return softwareRenderer_ ? softwareRenderer_->framesRendered() : 0;
}

bool MPVOGLPiPViewController::failedToOpen() const
{
    const PlaybackInfo* info = player_ ? player_->info() : nullptr;
    return info && info->error() && info->state() != PlaybackState::playing && info->state() != PlaybackState::paused;
}

void MPVOGLPiPViewController::frameShown()
{
    if (tornDown_ || failedToOpen())
        return;
    if (surface_->widget()->isHidden())
        surface_->widget()->show();
    if (!pipController_)
        pipController_ = new PictureInPictureController([this](QWidget* window) { return makeSurface(window, false); }, this, this);
}

void MPVOGLPiPViewController::teardown()
{
    if (tornDown_)
        return;
    tornDown_ = true;
    if (pipController_)
        pipController_->stopPictureInPicture();
    if (helper_)
        helper_->teardown();
    if (softwareRenderer_)
        softwareRenderer_->teardown();
    if (player_)
        player_->quit();
}

void MPVOGLPiPViewController::pictureInPictureSetPlaying(bool playing)
{
    if (player_)
        player_->setPlaying(playing);
}

bool MPVOGLPiPViewController::pictureInPictureIsPlaybackPaused() const
{
    return player_ && player_->playerState() == MPVPlayer::PlayerState::paused;
}

PictureInPicturePlaybackDelegate::TimeRange MPVOGLPiPViewController::pictureInPictureTimeRangeForPlayback() const
{
    TimeRange range;
    if (!player_ || !player_->info())
        return range;
    const PlaybackInfo* info = player_->info();
    if (info->seekable() == true && info->videoDuration())
        range.duration = std::round(info->videoDuration()->seconds); // whole seconds
    return range;
}

void MPVOGLPiPViewController::pictureInPictureSkipByInterval(double seconds, std::function<void()> completion)
{
    // Whole seconds, as the system's skip buttons are; nothing while stopped.
    if (player_)
        player_->seekBy(std::round(seconds));
    if (completion)
        completion();
}

} // namespace orvane
