#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <memory>

class M3UIndexingStore;
class M3UOSDChannelView;

namespace M3U {
class PlaylistInfo;
}
namespace orvane {
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane
namespace platform::sql {
class DatabasePool;
}
namespace ui {
class ImageLoader;
}

// The channel player's one page: the video at the top, as wide as the page and as high as the
// control state allows, with the channel bar over it. Opening or closing the list, showing or
// hiding the controls and learning whether the stream seeks move it with one spring; anything
// else (orientation, lock, size) moves it at once. The video widget is only ever resized here:
// it is never re-created or re-parented, so its output keeps playing.
class M3UVideoPlayerView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int videoHeight READ videoHeight WRITE setVideoHeight)
    Q_PROPERTY(qreal barOpacity READ barOpacity WRITE setBarOpacity)
public:
    M3UVideoPlayerView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo,
                       orvane::PlaybackInfo& playbackInfo, M3UIndexingStore* indexing, QWidget* video,
                       std::shared_ptr<platform::sql::DatabasePool> guideDatabase, QMargins safeAreaInsets,
                       ui::ImageLoader* imageLoader = nullptr, QWidget* parent = nullptr);

    // Half the page while the list stands below the video, else the whole page.
    static int targetVideoHeight(int pageHeight, bool showPlaylist, bool landscape);
    // Hidden while locked, and while the controls are hidden: the two multiply.
    static qreal targetBarOpacity(bool isLocked, bool showOSD) { return (isLocked ? 0.0 : 1.0) * (showOSD ? 1.0 : 0.0); }

    // The list stands beside the video: the control state says landscape, the window is full
    // screen, or the page is wide enough for the panel's side card.
    bool isLandscape() const;

    int videoHeight() const { return videoHeight_; }
    void setVideoHeight(int height);
    qreal barOpacity() const { return barOpacity_; }
    void setBarOpacity(qreal opacity);
    QWidget* video() const { return video_; }
    M3UOSDChannelView* channelBar() const { return channelBar_; }
    M3UIndexingStore* indexing() const { return indexing_; }

public slots:
    // Lays out for the current state, with the spring or at once.
    void relayout(bool animated);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    orvane::PlayctrlInfo& playctrlInfo_;
    orvane::PlaybackInfo& playbackInfo_;
    M3UIndexingStore* indexing_;
    QMargins safeAreaInsets_;
    QPointer<QWidget> video_;
    M3UOSDChannelView* channelBar_;
    int videoHeight_ = 0;
    qreal barOpacity_ = 1;
};
