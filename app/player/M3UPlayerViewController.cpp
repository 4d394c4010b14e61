#include "app/player/M3UPlayerViewController.h"

#include "Orvane/model/PlaybackInfo.h"
#include "app/indexing/M3UIndexingStore.h"
#include "app/player/M3UPlayerView.h"
#include "app/player/M3UVideoViewController.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

M3UPlayerViewController::M3UPlayerViewController(M3U::PlaylistInfo& playlistInfo, M3UIndexingStore* indexing, QWidget* parent)
    : PlayerScreenController(parent), playlistInfo_(&playlistInfo), indexing_(indexing)
{
}

QWidget* M3UPlayerViewController::makeRootView()
{
    // A fresh playback state, held by the player view from here on.
    return new M3UPlayerView(*playlistInfo_, playctrlInfo(), new orvane::PlaybackInfo, indexing_);
}

M3UVideoViewController* M3UPlayerViewController::videoViewController() const
{
    return findChild<M3UVideoViewController*>();
}

void M3UPlayerViewController::playNext()
{
    if (auto* video = videoViewController())
        video->playNext();
}

void M3UPlayerViewController::playPrevious()
{
    if (auto* video = videoViewController())
        video->playPrevious();
}
