#include "app/player/MOVVideoView.h"

#include "app/player/MOVVideoViewController.h"

#include <QVBoxLayout>

MOVVideoView::MOVVideoView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlaybackInfo* playbackInfo,
                           orvane::PlayctrlInfo* playctrlInfo, QWidget* parent)
    : QWidget(parent), controller_(new MOVVideoViewController(playlistInfo, this))
{
    orvane::QVPlayer& player = controller_->player();
    player.setInfo(playbackInfo);
    player.setPlayctrlInfo(playctrlInfo);
    // A film shows no bit rates: the control state names no engine player.
    playctrlInfo->player = nullptr;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller_);
}
