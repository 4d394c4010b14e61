#include "app/player/M3UPlayerViewController.h"

#include "Orvane/model/PlaybackInfo.h"
#include "app/indexing/M3UIndexingStore.h"
#include "app/player/M3UPlayerView.h"
#include "app/player/M3UVideoView.h"
#include "app/player/M3UVideoViewController.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

M3UPlayerViewController::M3UPlayerViewController(M3U::PlaylistInfo& playlistInfo, M3UIndexingStore* indexing,
                                                 std::shared_ptr<platform::sql::DatabasePool> playlistDatabase,
                                                 GuideScreenServices guide, QWidget* parent)
    : PlayerScreenController(parent), playlistInfo_(&playlistInfo), indexing_(indexing),
      playlistDatabase_(std::move(playlistDatabase)), guide_(std::move(guide))
{
}

QWidget* M3UPlayerViewController::makeRootView()
{
    auto* playback = new orvane::PlaybackInfo;
    auto* video = new M3UVideoView(*playlistInfo_, playback, playctrlInfo());
    auto* view = new M3UPlayerView(*playlistInfo_, *playctrlInfo(), *playback, indexing_, video, playlistDatabase_, guide_);
    // A fresh playback state, held by the view: its last child, so that it outlives everything
    // in the view that reports into it or reads it.
    playback->setParent(view);
    return view;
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
