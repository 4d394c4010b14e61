#pragma once

#include <QWidget>

class M3UIndexingStore;
class M3UVideoView;

namespace M3U {
class PlaylistInfo;
}
namespace orvane {
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane

// The channel player's view: the video, with the channel bar and the channel panels over it.
// Takes the playback state; the other three belong to the screen and the browser.
//
// For now it holds the video alone: the bar and the panels come with the player view's own work.
class M3UPlayerView : public QWidget {
    Q_OBJECT
public:
    M3UPlayerView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo* playctrlInfo, orvane::PlaybackInfo* playbackInfo,
                  M3UIndexingStore* indexing, QWidget* parent = nullptr);

    M3UVideoView* videoView() const { return video_; }

private:
    M3UVideoView* video_;
};
