#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <limits>

class QLabel;
class QPushButton;

namespace orvane {

class VideoFrameView;

// What the picture-in-picture window asks of the output that feeds it.
class PictureInPicturePlaybackDelegate {
public:
    struct TimeRange {
        double start = 0;
        double duration = std::numeric_limits<double>::infinity(); // infinite: live, no seeking
    };
    virtual ~PictureInPicturePlaybackDelegate() = default;
    virtual void pictureInPictureSetPlaying(bool playing) = 0;
    virtual bool pictureInPictureIsPlaybackPaused() const = 0;
    virtual TimeRange pictureInPictureTimeRangeForPlayback() const = 0;
    virtual void pictureInPictureSkipByInterval(double seconds, std::function<void()> completion) = 0;
    virtual void pictureInPictureDidTransitionToRenderSize(QSize size) = 0;
};

// Picture-in-picture as the desktop does it: an always-on-top frameless mini window showing the
// same frames as the screen, with play/pause, skips of ten seconds (not for live content) and a
// close button. It is only a second viewer: the stream and its render context never move.
class PictureInPictureController : public QObject {
    Q_OBJECT
public:
    // `makeSurface` makes the window's picture, showing the output's frames, in the given parent.
    PictureInPictureController(const std::function<VideoFrameView*(QWidget* parent)>& makeSurface,
                               PictureInPicturePlaybackDelegate* delegate, QObject* parent = nullptr);
    ~PictureInPictureController() override;

    void startPictureInPicture();
    void stopPictureInPicture();
    bool isPictureInPictureActive() const;
    QWidget* window() const;
    VideoFrameView* surface() const { return surface_; }
    void refreshControls();

signals:
    void activeChanged(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureInPicturePlaybackDelegate* delegate_;
    QPointer<QWidget> window_;
    VideoFrameView* surface_ = nullptr;
    QWidget* surfaceWidget_ = nullptr; // the same, compared by address only
    QPushButton* playPause_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPoint dragOffset_;
};

} // namespace orvane
