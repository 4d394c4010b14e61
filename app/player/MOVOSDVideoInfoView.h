#pragma once

#include <QWidget>

namespace orvane {
class MOVPlaylistInfo;
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane

// The film's information over the video (title, position, the list button that opens the film
// strip). For now an empty layer: its content comes with the film information bar's own work.
class MOVOSDVideoInfoView : public QWidget {
    Q_OBJECT
public:
    MOVOSDVideoInfoView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlaybackInfo* playbackInfo,
                        orvane::PlayctrlInfo* playctrlInfo, QWidget* parent = nullptr);
};
