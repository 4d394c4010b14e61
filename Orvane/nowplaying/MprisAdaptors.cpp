#include "Orvane/nowplaying/MprisAdaptors.h"

#include "Orvane/nowplaying/MprisService.h"
#include "Orvane/player/AdjustHelper.h"

#include <algorithm>

namespace orvane {

void MprisRootAdaptor::Raise() { emit service_.raiseRequested(); }

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* parent, MprisService& service)
    : QDBusAbstractAdaptor(parent), service_(service)
{
    connect(&service_, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return service_.playbackStatus(); }
double MprisPlayerAdaptor::rate() const { return service_.rate(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return service_.metadata(); }
double MprisPlayerAdaptor::volume() const { return service_.volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { AdjustHelper::shared().setVolume(std::clamp(volume, 0.0, 1.0)); }
qlonglong MprisPlayerAdaptor::position() const { return service_.positionMicroseconds(); }
bool MprisPlayerAdaptor::canGoNext() const { return service_.can(NowPlayableCommand::nextTrack); }
bool MprisPlayerAdaptor::canGoPrevious() const { return service_.can(NowPlayableCommand::previousTrack); }
bool MprisPlayerAdaptor::canPlay() const { return service_.can(NowPlayableCommand::play); }
bool MprisPlayerAdaptor::canPause() const { return service_.can(NowPlayableCommand::pause); }
bool MprisPlayerAdaptor::canSeek() const { return service_.can(NowPlayableCommand::changePlaybackPosition); }

void MprisPlayerAdaptor::setRate(double rate)
{
    // A client must not ask for 0; one that does means pause.
    if (rate == 0)
        service_.invoke(NowPlayableCommand::pause);
    else if (rate > 0)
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
    // A relative seek is the skip command with the offset as its interval. A live stream has no
    // skips but can still be moved within its window, so there it is a move to where the offset
    // leads, never before the start.
    const double seconds = double(offset) / 1e6;
    const NowPlayableCommand skip = seconds >= 0 ? NowPlayableCommand::skipForward : NowPlayableCommand::skipBackward;
    if (service_.can(skip))
        service_.invoke(skip, {NowPlayableCommandEvent::Kind::skipInterval, std::abs(seconds)});
    else
        service_.invoke(NowPlayableCommand::changePlaybackPosition,
                        {NowPlayableCommandEvent::Kind::changePlaybackPosition,
                         std::max(0.0, double(service_.positionMicroseconds()) / 1e6 + seconds)});
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position)
{
    // A stale track id means the client saw another item, and a position outside the item is
    // no place to go: the interface says to ignore both.
    const QVariantMap metadata = service_.metadata();
    if (trackId.path() != metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path())
        return;
    const auto length = metadata.find(QStringLiteral("mpris:length"));
    if (position < 0 || (length != metadata.end() && position > length->toLongLong()))
        return;
    service_.invoke(NowPlayableCommand::changePlaybackPosition,
                    {NowPlayableCommandEvent::Kind::changePlaybackPosition, double(position) / 1e6});
}

} // namespace orvane
