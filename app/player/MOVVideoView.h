#pragma once

#include <QWidget>

class MOVVideoViewController;

namespace orvane {
class MOVPlaylistInfo;
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane

// The film player's video: a film video controller whose player reports into the screen's
// playback state and obeys the screen's control state. Playback starts when it is first shown.
class MOVVideoView : public QWidget {
    Q_OBJECT
public:
    MOVVideoView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlaybackInfo* playbackInfo, orvane::PlayctrlInfo* playctrlInfo,
                 QWidget* parent = nullptr);

    MOVVideoViewController* viewController() const { return controller_; }

private:
    MOVVideoViewController* controller_;
};
