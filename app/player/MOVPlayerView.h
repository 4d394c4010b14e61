#pragma once

#include <QWidget>

class MOVOSDPlaylistView;
class MOVOSDVideoInfoView;
class MOVVideoView;

namespace orvane {
class MOVPlaylistInfo;
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane

// The film player's view: the video on black with the film's information over it (shown only
// while unlocked and while the on-screen display shows), and the film strip on top. Takes the
// playback state.
class MOVPlayerView : public QWidget {
    Q_OBJECT
public:
    MOVPlayerView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlayctrlInfo* playctrlInfo, orvane::PlaybackInfo* playbackInfo,
                  QWidget* parent = nullptr);

    MOVVideoView* videoView() const { return video_; }
    MOVOSDVideoInfoView* videoInfoView() const { return info_; }
    MOVOSDPlaylistView* playlistView() const { return playlist_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateInfoVisibility();

    orvane::PlayctrlInfo* playctrlInfo_;
    MOVVideoView* video_;
    MOVOSDVideoInfoView* info_;
    MOVOSDPlaylistView* playlist_;
};
