/*
 * Keeps the now-playing state of the process and mirrors it to the session bus. A player registers
 * its commands as owner, then publishes a track, its moving figures and a playback state; each
 * setter stores first and then announces what a client must know. Calls from the bus come in
 * through the adaptors and reach the owner's handler by way of invoke. Position is not stored as
 * it moves but worked out from the last figures and a timer, so whatever changes either must keep
 * them in step.
 */
#include "Orvane/nowplaying/MprisService.h"

#include "Orvane/nowplaying/MprisAdaptors.h"
#include "Orvane/player/AdjustHelper.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>

#include <unistd.h>

namespace orvane {

namespace {
// Used both to register the object and as the sender path of the change signal; the two must agree
// or clients will not match the signal to the player.
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The track id the media-player interface reserves for "nothing loaded".
const QString noTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
} // namespace

MprisService& MprisService::shared()
{
    static MprisService* instance = new MprisService; // lives for the process, like the bus name
    return *instance;
}

// The adaptors become children of this object, which owns them. The timer is started here because
// restarting a QElapsedTimer that never ran is undefined, and setPlaybackState may do so before
// any figures arrive.
MprisService::MprisService()
{
    new MprisRootAdaptor(this, *this);
    new MprisPlayerAdaptor(this, *this);
    sincePosition_.start();
    connect(&AdjustHelper::shared(), &AdjustHelper::volumeChanged, this,
            [this] { notifyPlayerProperties({QStringLiteral("Volume")}); });
}

QString MprisService::serviceName() const
{
    return QStringLiteral("org.mpris.MediaPlayer2.mirelo.instance%1").arg(::getpid());
}

// Tries once per process: after a failure later calls return false without another attempt.
bool MprisService::ensureRegistered()
{
    if (registered_ || triedRegistering_)
        return registered_;
    triedRegistering_ = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object goes first, so a client that sees the name appear finds the object already in
    // place.
    registered_ = bus.registerObject(objectPath, this) && bus.registerService(serviceName());
    return registered_;
}

// The newest caller wins without any check of the last owner. Both maps are emptied first, so an
// earlier disabled mark cannot linger. With play and nextTrack registered and nextTrack disabled,
// starting from nothing, only CanPlay is announced, since CanGoNext was false and stays so.
void MprisService::setTargets(const void* owner, const std::vector<NowPlayableCommand>& commands,
                              const std::vector<NowPlayableCommand>& disabled, NowPlayableCommandHandler handler)
{
    const auto before = capabilities();
    owner_ = owner;
    targets_.clear();
    enabled_.clear();
    for (NowPlayableCommand command : commands)
        targets_[command] = handler;
    for (NowPlayableCommand command : disabled)
        enabled_[command] = false;
    notifyChangedCapabilities(before);
}

void MprisService::releaseTargets(const void* owner)
{
    if (!isOwner(owner))
        return;
    // Flags and status are taken before the reset, as the comparisons below need the old values.
    const auto before = capabilities();
    const QString status = playbackStatus();
    owner_ = nullptr;
    targets_.clear();
    enabled_.clear();
    static_.reset();
    dynamic_.reset();
    state_ = PlaybackState::idle;
    QStringList changed{QStringLiteral("Metadata")};
    if (playbackStatus() != status)
        changed << QStringLiteral("PlaybackStatus");
    notifyPlayerProperties(changed);
    notifyChangedCapabilities(before);
}

// The names must be the same set on each call, because notifyChangedCapabilities looks up the old
// value with at(), which throws on a missing key. They must also be names that
// notifyPlayerProperties knows.
std::map<QString, bool> MprisService::capabilities() const
{
    return {{QStringLiteral("CanGoNext"), can(NowPlayableCommand::nextTrack)},
            {QStringLiteral("CanGoPrevious"), can(NowPlayableCommand::previousTrack)},
            {QStringLiteral("CanSeek"), can(NowPlayableCommand::changePlaybackPosition)},
            {QStringLiteral("CanPlay"), can(NowPlayableCommand::play)},
            {QStringLiteral("CanPause"), can(NowPlayableCommand::pause)}};
}

void MprisService::notifyChangedCapabilities(const std::map<QString, bool>& before)
{
    QStringList changed;
    for (const auto& [name, value] : capabilities())
        if (before.at(name) != value)
            changed << name;
    if (!changed.isEmpty())
        notifyPlayerProperties(changed);
}

// A command without an entry in enabled_ counts as enabled; setTargets stores entries only for
// disabled ones.
bool MprisService::hasTarget(NowPlayableCommand command) const
{
    const auto enabled = enabled_.find(command);
    return targets_.count(command) && (enabled == enabled_.end() || enabled->second);
}

RemoteCommandHandlerStatus MprisService::invoke(NowPlayableCommand command, const NowPlayableCommandEvent& event)
{
    const auto target = targets_.find(command);
    // A disabled command still has its handler in targets_, so finding one is not enough.
    if (target == targets_.end() || !hasTarget(command))
        return RemoteCommandHandlerStatus::commandFailed;
    auto handler = target->second; // the handler may re-register commands
    return handler(command, event);
}

// Each call counts as a new track, even with equal metadata: the new number changes the track id,
// so a SetPosition meant for the last one is ignored. Dropping the moving figures makes position 0
// and leaves the length out until new ones come.
void MprisService::setStaticMetadata(const NowPlayableStaticMetadata& metadata)
{
    static_ = metadata;
    dynamic_.reset();
    ++trackNumber_;
    notifyPlayerProperties({QStringLiteral("Metadata"), QStringLiteral("CanGoNext"), QStringLiteral("CanGoPrevious"),
                            QStringLiteral("CanSeek"), QStringLiteral("CanPlay"), QStringLiteral("CanPause")});
}

void MprisService::setDynamicMetadata(const NowPlayableDynamicMetadata& metadata)
{
    // Must be read before the figures and the timer are replaced: it is where clients believe
    // playback is. After 10 s at rate 1 and two seconds of playing it is 12 s; a new position of
    // 12.3 s stays quiet, while 15 s emits seeked.
    const qint64 expected = positionMicroseconds();
    const bool lengthChanged = !dynamic_ || dynamic_->duration != metadata.duration;
    dynamic_ = metadata;
    sincePosition_.restart();
    const bool rateChanged = rate_ != double(metadata.rate);
    rate_ = metadata.rate;
    QStringList changed;
    // The length travels inside the metadata map, so a new duration means sending the whole map
    // again.
    if (lengthChanged)
        changed << QStringLiteral("Metadata");
    if (rateChanged)
        changed << QStringLiteral("Rate");
    if (!changed.isEmpty())
        notifyPlayerProperties(changed);
    // Clients extrapolate the position themselves; a jump is announced.
    if (std::llabs(positionMicroseconds() - expected) > 1000000)
        emit seeked(positionMicroseconds());
}

void MprisService::setPlaybackState(PlaybackState state)
{
    const QString before = playbackStatus();
    // Without this the time spent paused would count as played: figures of 30 s and a minute's
    // pause would read 90 s on resuming. A repeated playing state must not restart it, or time
    // already played would be lost.
    if (state == PlaybackState::playing && state_ != PlaybackState::playing)
        sincePosition_.restart(); // the clock of the position starts again
    state_ = state;
    // The texts are compared, not the states, so going from paused to starting announces nothing.
    if (playbackStatus() != before)
        notifyPlayerProperties({QStringLiteral("PlaybackStatus")});
}

// The interface knows only three statuses, so starting is shown as Paused and the remaining states
// as Stopped.
QString MprisService::playbackStatus() const
{
    switch (state_) {
    case PlaybackState::playing: return QStringLiteral("Playing");
    case PlaybackState::paused:
    case PlaybackState::starting: return QStringLiteral("Paused");
    default: return QStringLiteral("Stopped");
    }
}

qint64 MprisService::positionMicroseconds() const
{
    if (!dynamic_)
        return 0;
    double seconds = dynamic_->position;
    // Position 10 s at rate 1.5 with 2000 ms elapsed gives 13 s; a duration of 12 s then holds it
    // at 12000000. A duration of 0 sets no limit.
    if (state_ == PlaybackState::playing)
        seconds += sincePosition_.elapsed() / 1000.0 * double(dynamic_->rate);
    // A live stream's duration is the window the engine holds, which the picture outruns.
    if (dynamic_->duration > 0 && !(static_ && static_->isLiveStream))
        seconds = std::min(seconds, double(dynamic_->duration));
    return qint64(seconds * 1e6);
}

double MprisService::volume() const { return std::clamp(AdjustHelper::shared().volume(), 0.0, 1.0); }

QVariantMap MprisService::metadata() const
{
    QVariantMap map;
    if (!static_) {
        map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(noTrack)));
        return map;
    }
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mirelo/track/%1").arg(trackNumber_))));
    // Microseconds, as the interface wants: 180.5 s becomes 180500000. The float is widened first,
    // since it could not hold such a product exactly to the last digit.
    if (dynamic_ && dynamic_->duration > 0 && !static_->isLiveStream)
        map.insert(QStringLiteral("mpris:length"), qlonglong(double(dynamic_->duration) * 1e6));
    if (static_->title)
        map.insert(QStringLiteral("xesam:title"), *static_->title);
    // The artist fields are lists of strings in this vocabulary, hence the list of one.
    if (static_->artist)
        map.insert(QStringLiteral("xesam:artist"), QStringList{*static_->artist});
    if (static_->albumTitle)
        map.insert(QStringLiteral("xesam:album"), *static_->albumTitle);
    if (static_->albumArtist)
        map.insert(QStringLiteral("xesam:albumArtist"), QStringList{*static_->albumArtist});
    // Only a local file's address is put on the bus; other addresses are left out.
    if (static_->assetURL.isValid() && static_->assetURL.isLocalFile())
        map.insert(QStringLiteral("xesam:url"), static_->assetURL.toString());
    if (static_->artwork && !static_->artwork->fileURL.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), static_->artwork->fileURL.toString());
    return map;
}

// Sends the present value of each named property. A name without a branch here is dropped
// silently, so a new property needs one. The signal is built by hand because Qt's adaptors do not
// send PropertiesChanged themselves.
void MprisService::notifyPlayerProperties(const QStringList& names)
{
    if (!registered_)
        return;
    QVariantMap changed;
    for (const QString& name : names) {
        if (name == QLatin1String("Metadata"))
            changed.insert(name, metadata());
        else if (name == QLatin1String("PlaybackStatus"))
            changed.insert(name, playbackStatus());
        else if (name == QLatin1String("Volume"))
            changed.insert(name, volume());
        else if (name == QLatin1String("Rate"))
            changed.insert(name, rate_);
        else if (name == QLatin1String("CanGoNext"))
            changed.insert(name, can(NowPlayableCommand::nextTrack));
        else if (name == QLatin1String("CanGoPrevious"))
            changed.insert(name, can(NowPlayableCommand::previousTrack));
        else if (name == QLatin1String("CanSeek"))
            changed.insert(name, can(NowPlayableCommand::changePlaybackPosition));
        else if (name == QLatin1String("CanPlay"))
            changed.insert(name, can(NowPlayableCommand::play));
        else if (name == QLatin1String("CanPause"))
            changed.insert(name, can(NowPlayableCommand::pause));
    }
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last list is for properties named without a value; it is empty because the values go
    // along.
    signal << playerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace orvane
