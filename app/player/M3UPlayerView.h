#pragma once

#include "app/guidescreens/GuideScreenServices.h"

#include <QMargins>
#include <QWidget>

#include <memory>

class M3UIndexingStore;
class M3UOSDPlaylistView;
class M3UVideoPlayerView;
class PagingContainer;

namespace M3U {
class PlaylistInfo;
}
namespace orvane {
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane
namespace platform::sql {
class DatabasePool;
}

// The channel player's content: the video page (the video with the channel bar over it) alone in
// a paging container that never scrolls, and the channel panel above it. The player screen builds
// it once, with its models, the video widget it drives, the playlist database (the panel's
// recent channels), the guide (the bar's programme, the panel's guide pane) and the insets the
// content keeps clear of (none on a desktop). The models outlive the view.
class M3UPlayerView : public QWidget {
    Q_OBJECT
public:
    M3UPlayerView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo, orvane::PlaybackInfo& playbackInfo,
                  M3UIndexingStore* indexing, QWidget* video, std::shared_ptr<platform::sql::DatabasePool> playlistDatabase,
                  GuideScreenServices guide, QMargins safeAreaInsets = {}, QWidget* parent = nullptr);

    PagingContainer* paging() const { return paging_; }
    M3UVideoPlayerView* videoPage() const { return videoPage_; }
    M3UOSDPlaylistView* playlistPanel() const { return playlistPanel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PagingContainer* paging_;
    M3UVideoPlayerView* videoPage_;
    M3UOSDPlaylistView* playlistPanel_;
};
