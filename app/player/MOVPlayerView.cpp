#include "app/player/MOVPlayerView.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "app/player/MOVOSDPlaylistView.h"
#include "app/player/MOVOSDVideoInfoView.h"
#include "app/player/MOVVideoView.h"

MOVPlayerView::MOVPlayerView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlayctrlInfo* playctrlInfo,
                             orvane::PlaybackInfo* playbackInfo, QWidget* parent)
    : QWidget(parent), playctrlInfo_(playctrlInfo),
      video_(new MOVVideoView(playlistInfo, playbackInfo, playctrlInfo, this)),
      info_(new MOVOSDVideoInfoView(playlistInfo, playbackInfo, playctrlInfo, this)),
      playlist_(new MOVOSDPlaylistView(playlistInfo, playbackInfo, playctrlInfo, this))
{
    playbackInfo->setParent(this);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    info_->raise();
    playlist_->raise();
    connect(playctrlInfo, &orvane::PlayctrlInfo::isLockedChanged, this, &MOVPlayerView::updateInfoVisibility);
    connect(playctrlInfo, &orvane::PlayctrlInfo::showOSDChanged, this, &MOVPlayerView::updateInfoVisibility);
    updateInfoVisibility();
}

void MOVPlayerView::updateInfoVisibility()
{
    info_->setVisible(!playctrlInfo_->isLocked() && playctrlInfo_->showOSD());
}

void MOVPlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* layer : {static_cast<QWidget*>(video_), static_cast<QWidget*>(info_), static_cast<QWidget*>(playlist_)})
        layer->setGeometry(rect());
}
