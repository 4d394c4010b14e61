#pragma once

#include "app/player/FakeNavigationBar.h"

class PlaylistView;
class QToolButton;

namespace M3U {
class PlaylistInfo;
}
namespace orvane {
class PlayctrlInfo;
}

// The channel panel's top bar: the playlist's title, which centres the list on the playing
// channel, then the buttons of the information and guide panes.
class M3UOSDPlaylistNavigationBar : public FakeNavigationBar {
    Q_OBJECT
public:
    M3UOSDPlaylistNavigationBar(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo, PlaylistView& list,
                                QWidget* parent = nullptr);

    QToolButton* titleButton() const { return title_; }
    QWidget* infoButton() const { return info_; }
    QWidget* guideButton() const { return guide_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void retitle();
    M3U::PlaylistInfo& playlistInfo_;
    QToolButton* title_;
    QWidget* info_;
    QWidget* guide_;
};
