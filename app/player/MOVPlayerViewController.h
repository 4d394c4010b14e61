#pragma once

#include "app/player/PlayerScreenController.h"

#include <QPointer>

class MOVVideoViewController;

namespace orvane {
class MOVPlaylistInfo;
}

// The film player screen: plays the playlist's current film, with the strip of the playlist's
// films to pick another. Takes the playlist when nothing else owns it.
class MOVPlayerViewController : public PlayerScreenController {
    Q_OBJECT
public:
    explicit MOVPlayerViewController(orvane::MOVPlaylistInfo* playlistInfo, QWidget* parent = nullptr);

    orvane::MOVPlaylistInfo* playlistInfo() const { return playlistInfo_; }
    // The video's controller once the view has loaded.
    MOVVideoViewController* videoViewController() const;

protected:
    QWidget* makeRootView() override;

private:
    QPointer<orvane::MOVPlaylistInfo> playlistInfo_;
};
