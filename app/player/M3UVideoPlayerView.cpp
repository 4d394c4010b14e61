#include "app/player/M3UVideoPlayerView.h"

#include "app/player/M3UOSDChannelView.h"
#include "app/player/M3UOSDPlaylistView.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/theme/Animation.h"

#include <QEvent>

M3UVideoPlayerView::M3UVideoPlayerView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo,
                                       orvane::PlaybackInfo& playbackInfo, M3UIndexingStore* indexing, QWidget* video,
                                       std::shared_ptr<platform::sql::DatabasePool> guideDatabase,
                                       QMargins safeAreaInsets, ui::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent), playctrlInfo_(playctrlInfo), playbackInfo_(playbackInfo), indexing_(indexing),
      safeAreaInsets_(safeAreaInsets), video_(video),
      channelBar_(new M3UOSDChannelView(playlistInfo, playbackInfo, playctrlInfo, std::move(guideDatabase), imageLoader, this))
{
    if (video_) {
        video_->setParent(this);
        video_->lower();
    }
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::showPlaylistChanged, this, [this] { relayout(true); });
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::showOSDChanged, this, [this] { relayout(true); });
    connect(&playbackInfo_, &orvane::PlaybackInfo::seekableChanged, this, [this] { relayout(true); });
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::isLandsacpeChanged, this, [this] { relayout(false); });
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::isLockedChanged, this, [this] { relayout(false); });
    relayout(false);
}

int M3UVideoPlayerView::targetVideoHeight(int pageHeight, bool showPlaylist, bool landscape)
{
    return showPlaylist && !landscape ? pageHeight / 2 : pageHeight;
}

bool M3UVideoPlayerView::isLandscape() const
{
    return playctrlInfo_.isLandsacpe() || window()->isFullScreen() || M3UOSDPlaylistView::isWide(QSizeF(size()));
}

void M3UVideoPlayerView::relayout(bool animated)
{
    const int height = targetVideoHeight(this->height(), playctrlInfo_.showPlaylist(), isLandscape());
    const qreal opacity = targetBarOpacity(playctrlInfo_.isLocked(), playctrlInfo_.showOSD());
    if (!animated) {
        // A running spring would undo a change that takes effect at once.
        ui::Animation::animate(this, "videoHeight", height, 0);
        ui::Animation::animate(this, "barOpacity", opacity, 0);
        return;
    }
    if (height != videoHeight_)
        ui::Animation::animate(this, "videoHeight", height, ui::Animation::springSettleMs, ui::Animation::Curve::CriticalSpring);
    if (opacity != barOpacity_)
        ui::Animation::animate(this, "barOpacity", opacity, ui::Animation::springSettleMs, ui::Animation::Curve::CriticalSpring);
}

void M3UVideoPlayerView::setVideoHeight(int height)
{
    videoHeight_ = height;
    if (video_)
        video_->setGeometry(0, 0, width(), height);
}

void M3UVideoPlayerView::setBarOpacity(qreal opacity)
{
    barOpacity_ = opacity;
    channelBar_->setOpacity(opacity);
    // A bar nobody can see neither paints nor takes the pointer.
    channelBar_->setVisible(opacity > 0);
}

void M3UVideoPlayerView::resizeEvent(QResizeEvent*)
{
    channelBar_->setGeometry(0, 0, width(), std::max(0, height() - safeAreaInsets_.bottom()));
    relayout(false);
}

// Entering or leaving full screen resizes the page as well, which lays it out again.
void M3UVideoPlayerView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        relayout(false);
}
