#pragma once

#include "Orvane/video/MPVPlayerController.h"
#include "Orvane/video/PictureInPictureController.h"
#include "Orvane/video/VideoOutputChoice.h"

#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace orvane {

class MPV;
class MPVOGLHelper;
class MPVPlayer;
class MPVSoftwareRenderer;
class VideoFrameView;

// The video output of every playback screen. Loading it (first show, or loadViewIfNeeded)
// brings its player's engine to life: options, mpv_initialize, observations, the render context
// and the wake-up callback. Frames appear on its surface; the first frame makes the
// picture-in-picture controller. An engine or render context that cannot be made is an error on
// screen, never an exit.
//
// It draws the way the machine's choice says (videoOutputKind(), made when it is created):
// through OpenGL (MPVOGLHelper, MPVVideoSurface) where a driver draws in hardware, through the
// engine's software renderer (MPVSoftwareRenderer, MPVImageSurface) where OpenGL is a software
// rasteriser or missing. Everything else is the same for both.
class MPVOGLPiPViewController : public ui::ViewController, public MPVPlayerController, public PictureInPicturePlaybackDelegate {
    Q_OBJECT
public:
    explicit MPVOGLPiPViewController(MPVPlayer& player, QWidget* parent = nullptr);
    ~MPVOGLPiPViewController() override;

    MPVPlayer& player() const override { return *player_; }
    void teardown() override;

    bool isPictureInPictureEnabled = true;
    PictureInPictureController* pipController() const { return pipController_; }
    VideoOutputKind outputKind() const { return kind_; }
    MPVOGLHelper* helper() const { return helper_.get(); } // the OpenGL output's only
    MPVSoftwareRenderer* softwareRenderer() const { return softwareRenderer_.get(); } // the raster output's only
    VideoFrameView* surface() const { return surface_; }
    quint64 framesRendered() const;
    QString errorText() const { return errorText_; }

    // Picture-in-picture playback.
    void pictureInPictureSetPlaying(bool playing) override;
    bool pictureInPictureIsPlaybackPaused() const override;
    TimeRange pictureInPictureTimeRangeForPlayback() const override;
    void pictureInPictureSkipByInterval(double seconds, std::function<void()> completion) override;
    void pictureInPictureDidTransitionToRenderSize(QSize) override {}

protected:
    void showEvent(QShowEvent* event) override;
    void viewDidLoad() override;

private:
    void startEngine();
    void startRenderer(MPV& engine);
    VideoFrameView* makeSurface(QWidget* parent, bool isScreen);
    void showError(const QString& text);
    void frameShown();
    // The engine could not open what it was asked to play: what its output holds is the
    // channel played before.
    bool failedToOpen() const;

    QPointer<MPVPlayer> player_;
    VideoOutputKind kind_;
    std::unique_ptr<MPVOGLHelper> helper_;
    std::unique_ptr<MPVSoftwareRenderer> softwareRenderer_;
    VideoFrameView* surface_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    PictureInPictureController* pipController_ = nullptr;
    QString errorText_;
    bool tornDown_ = false;
};

} // namespace orvane
