#pragma once

#include "app/guidescreens/GuideScreenServices.h"

#include <QWidget>

class M3UChannelEPGProgramsListView;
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
    PlaybackEPGView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo, GuideScreenServices guide,
                    QWidget* parent = nullptr);

    PanelTopBar* topBar() const { return topBar_; }
    M3UChannelEPGProgramsListView* programsList() const { return list_; }

private:
    PanelTopBar* topBar_;
    M3UChannelEPGProgramsListView* list_;
};
