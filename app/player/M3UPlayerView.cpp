#include "app/player/M3UPlayerView.h"

#include "app/player/M3UOSDPlaylistView.h"
#include "app/player/M3UVideoPlayerView.h"
#include "app/player/PagingContainer.h"

M3UPlayerView::M3UPlayerView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo,
                             orvane::PlaybackInfo& playbackInfo, M3UIndexingStore* indexing, QWidget* video,
                             std::shared_ptr<platform::sql::DatabasePool> playlistDatabase, GuideScreenServices guide,
                             QMargins safeAreaInsets, QWidget* parent)
    : QWidget(parent), paging_(new PagingContainer(this)),
      videoPage_(new M3UVideoPlayerView(playlistInfo, playctrlInfo, playbackInfo, indexing, video, guide.database,
                                        safeAreaInsets, guide.images)),
      playlistPanel_(new M3UOSDPlaylistView(playlistInfo, playbackInfo, playctrlInfo, std::move(playlistDatabase), guide,
                                            guide.images, this))
{
    paging_->setPages({videoPage_});
    paging_->setScrollEnabled(false);
    playlistPanel_->raise();
}

void M3UPlayerView::resizeEvent(QResizeEvent*) { paging_->setGeometry(rect()); }
