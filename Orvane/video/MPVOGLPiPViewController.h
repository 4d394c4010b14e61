#pragma once

#include "Orvane/video/MPVPlayerController.h"
#include "Orvane/video/PictureInPictureController.h"

#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace orvane {

class MPVOGLHelper;
class MPVPlayer;
class MPVVideoSurface;

// The video output of every playback screen. Loading it (first show, or loadViewIfNeeded)
// brings its player's engine to life: options, mpv_initialize, observations, the render context
// and the wake-up callback. Frames appear on its surface; the first frame makes the
// picture-in-picture controller. An engine or render context that cannot be made is an error on
// screen, never an exit.
class MPVOGLPiPViewController : public ui::ViewController, public MPVPlayerController, public PictureInPicturePlaybackDelegate {
    Q_OBJECT
public:
    explicit MPVOGLPiPViewController(MPVPlayer& player, QWidget* parent = nullptr);
    ~MPVOGLPiPViewController() override;

    MPVPlayer& player() const override { return *player_; }
    void teardown() override;

    bool isPictureInPictureEnabled = true;
    PictureInPictureController* pipController() const { return pipController_; }
    MPVOGLHelper* helper() const { return helper_.get(); }
    MPVVideoSurface* surface() const { return surface_; }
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
    void showError(const QString& text);
    void frameShown();

    QPointer<MPVPlayer> player_;
    std::unique_ptr<MPVOGLHelper> helper_;
    MPVVideoSurface* surface_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    PictureInPictureController* pipController_ = nullptr;
    QString errorText_;
    bool tornDown_ = false;
};

} // namespace orvane
