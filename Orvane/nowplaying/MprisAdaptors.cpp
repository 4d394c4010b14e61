#include "Orvane/nowplaying/MprisAdaptors.h"

#include "Orvane/nowplaying/MprisService.h"
#include "Orvane/player/AdjustHelper.h"

namespace orvane {

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* parent, MprisService& service)
    : QDBusAbstractAdaptor(parent), service_(service)
{
    connect(&service_, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return service_.playbackStatus(); }
double MprisPlayerAdaptor::rate() const { return service_.rate(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return service_.metadata(); }
double MprisPlayerAdaptor::volume() const { return AdjustHelper::shared().volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { AdjustHelper::shared().setVolume(volume); }
qlonglong MprisPlayerAdaptor::position() const { return service_.positionMicroseconds(); }
bool MprisPlayerAdaptor::canGoNext() const { return service_.can(NowPlayableCommand::nextTrack); }
bool MprisPlayerAdaptor::canGoPrevious() const { return service_.can(NowPlayableCommand::previousTrack); }
bool MprisPlayerAdaptor::canPlay() const { return service_.can(NowPlayableCommand::play); }
bool MprisPlayerAdaptor::canPause() const { return service_.can(NowPlayableCommand::pause); }
bool MprisPlayerAdaptor::canSeek() const { return service_.can(NowPlayableCommand::changePlaybackPosition); }

void MprisPlayerAdaptor::setRate(double rate)
{
    if (rate > 0)
        service_.invoke(NowPlayableCommand::changePlaybackRate, {NowPlayableCommandEvent::Kind::changePlaybackRate, rate});
}

void MprisPlayerAdaptor::Next() { service_.invoke(NowPlayableCommand::nextTrack); }
void MprisPlayerAdaptor::Previous() { service_.invoke(NowPlayableCommand::previousTrack); }
void MprisPlayerAdaptor::Pause() { service_.invoke(NowPlayableCommand::pause); }
void MprisPlayerAdaptor::PlayPause() { service_.invoke(NowPlayableCommand::togglePausePlay); }
void MprisPlayerAdaptor::Stop() { service_.invoke(NowPlayableCommand::stop); }
void MprisPlayerAdaptor::Play() { service_.invoke(NowPlayableCommand::play); }

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    // A relative seek is the skip command with the offset as its interval.
    const double seconds = double(offset) / 1e6;
    if (seconds >= 0)
        service_.invoke(NowPlayableCommand::skipForward, {NowPlayableCommandEvent::Kind::skipInterval, seconds});
    else
        service_.invoke(NowPlayableCommand::skipBackward, {NowPlayableCommandEvent::Kind::skipInterval, -seconds});
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position)
{
    // A stale track id means the client saw another item: MPRIS says ignore it.
    if (trackId.path() != service_.metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path())
        return;
    service_.invoke(NowPlayableCommand::changePlaybackPosition,
                    {NowPlayableCommandEvent::Kind::changePlaybackPosition, double(position) / 1e6});
}

} // namespace orvane
