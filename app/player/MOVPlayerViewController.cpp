#include "app/player/MOVPlayerViewController.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/MOV.h"
#include "app/player/MOVPlayerView.h"
#include "app/player/MOVVideoViewController.h"

MOVPlayerViewController::MOVPlayerViewController(orvane::MOVPlaylistInfo* playlistInfo, QWidget* parent)
    : PlayerScreenController(parent), playlistInfo_(playlistInfo)
{
    if (playlistInfo && !playlistInfo->parent())
        playlistInfo->setParent(this);
}

QWidget* MOVPlayerViewController::makeRootView()
{
    // A fresh playback state, held by the player view from here on.
    return new MOVPlayerView(*playlistInfo_, playctrlInfo(), new orvane::PlaybackInfo);
}

MOVVideoViewController* MOVPlayerViewController::videoViewController() const
{
    return findChild<MOVVideoViewController*>();
}
