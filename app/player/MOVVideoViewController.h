#pragma once

#include "Orvane/video/QVPlayerViewController.h"

#include <QPointer>

namespace orvane {
class MOVPlaylistInfo;
}

// The video of the film player: plays whichever film becomes the playlist's current one, also the
// one already playing when it is chosen again. Films keep no play history and do not answer the
// media keys' next and previous.
class MOVVideoViewController : public orvane::QVPlayerViewController {
    Q_OBJECT
public:
    explicit MOVVideoViewController(orvane::MOVPlaylistInfo& playlistInfo, QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
    // Plays each film that becomes current, the present one first.
    virtual void observeFilm();

private:
    void playCurrent();
    QPointer<orvane::MOVPlaylistInfo> playlistInfo_;
};
