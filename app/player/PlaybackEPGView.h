#pragma once

#include <QWidget>

class PanelTopBar;

namespace M3U {
class PlaylistInfo;
}
namespace orvane {
class PlayctrlInfo;
}

// The channel panel's guide pane: the playing channel's programmes under a "Guide" bar whose back
// arrow closes the pane. The pane stays built while hidden, so the list keeps what it found.
class PlaybackEPGView : public QWidget {
    Q_OBJECT
public:
    PlaybackEPGView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo, QWidget* parent = nullptr);

    PanelTopBar* topBar() const { return topBar_; }
    QWidget* programsList() const { return list_; }

private:
    PanelTopBar* topBar_;
    QWidget* list_;
};
