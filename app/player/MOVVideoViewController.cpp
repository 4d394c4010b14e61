#include "app/player/MOVVideoViewController.h"

#include "Orvane/player/MOV.h"

MOVVideoViewController::MOVVideoViewController(orvane::MOVPlaylistInfo& playlistInfo, QWidget* parent)
    : orvane::QVPlayerViewController(parent), playlistInfo_(&playlistInfo)
{
}

void MOVVideoViewController::viewDidLoad()
{
    orvane::QVPlayerViewController::viewDidLoad();
    observeFilm();
}

void MOVVideoViewController::observeFilm()
{
    if (!playlistInfo_)
        return;
    connect(playlistInfo_->observed(), &orvane::MOVPlaylistInfoObserved::movChanged, this, &MOVVideoViewController::playCurrent);
    playCurrent();
}

void MOVVideoViewController::playCurrent()
{
    if (!playlistInfo_ || !playlistInfo_->observed()->mov)
        return;
    // The player drops a film whose address a newer choice overtook.
    player().play(*playlistInfo_->observed()->mov);
}
