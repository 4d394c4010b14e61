#include "Orvane/player/PlayctrlInfo.h"

namespace orvane {

void PlayctrlInfoObserved::setPause(bool value)
{
    if (pause_ == value)
        return;
    pause_ = value;
    emit pauseChanged(value);
}

void PlayctrlInfoObserved::setVideoProgress(double value)
{
    if (videoProgress_ == value)
        return;
    videoProgress_ = value;
    emit videoProgressChanged(value);
}

void PlayctrlInfoObserved::setVideoAspect(QSizeF value)
{
    if (videoAspect_ == value)
        return;
    videoAspect_ = value;
    emit videoAspectChanged(value);
}

void PlayctrlInfoObserved::setAudioTrack(MPVTrackRef value)
{
    if (audioTrack_ == value)
        return;
    audioTrack_ = std::move(value);
    emit audioTrackChanged(audioTrack_);
}

void PlayctrlInfoObserved::setSubTrack(MPVTrackRef value)
{
    if (subTrack_ == value)
        return;
    subTrack_ = std::move(value);
    emit subTrackChanged(subTrack_);
}

} // namespace orvane
