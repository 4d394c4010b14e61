#include "app/player/M3UPlayerView.h"

#include "Orvane/model/PlaybackInfo.h"
#include "app/player/M3UVideoView.h"

#include <QVBoxLayout>

M3UPlayerView::M3UPlayerView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo* playctrlInfo,
                             orvane::PlaybackInfo* playbackInfo, M3UIndexingStore* indexing, QWidget* parent)
    : QWidget(parent), video_(new M3UVideoView(playlistInfo, playbackInfo, playctrlInfo, this))
{
    Q_UNUSED(indexing);
    playbackInfo->setParent(this);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(video_);
}
