#include "app/player/M3UVideoView.h"

#include "app/player/M3UVideoViewController.h"

#include <QVBoxLayout>

M3UVideoView::M3UVideoView(M3U::PlaylistInfo& playlistInfo, orvane::PlaybackInfo* playbackInfo,
                           orvane::PlayctrlInfo* playctrlInfo, QWidget* parent)
    : QWidget(parent), controller_(new M3UVideoViewController(playlistInfo, this))
{
    orvane::QVPlayer& player = controller_->player();
    player.setInfo(playbackInfo);
    player.setPlayctrlInfo(playctrlInfo);
    playctrlInfo->player = &player.npc(); // the bit-rate texts read it
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller_);
}
