#pragma once

#include <QWidget>

class M3UVideoViewController;

namespace M3U {
class PlaylistInfo;
}
namespace orvane {
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane

// The channel player's video: a channel video controller whose player reports into the screen's
// playback state and obeys the screen's control state. Playback starts when it is first shown.
class M3UVideoView : public QWidget {
    Q_OBJECT
public:
    M3UVideoView(M3U::PlaylistInfo& playlistInfo, orvane::PlaybackInfo* playbackInfo, orvane::PlayctrlInfo* playctrlInfo,
                 QWidget* parent = nullptr);

    M3UVideoViewController* viewController() const { return controller_; }

private:
    M3UVideoViewController* controller_;
};
