#include "app/player/MOVOSDVideoInfoView.h"

MOVOSDVideoInfoView::MOVOSDVideoInfoView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlaybackInfo* playbackInfo,
                                         orvane::PlayctrlInfo* playctrlInfo, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(playlistInfo);
    Q_UNUSED(playbackInfo);
    Q_UNUSED(playctrlInfo);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
