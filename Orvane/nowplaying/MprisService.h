#pragma once

#include "Orvane/nowplaying/NowPlayable.h"

#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QObject>
#include <QVariantMap>

#include <map>

namespace orvane {

// The process's entry in the desktop's media controls: MPRIS2 on the session bus
// ("org.mpris.MediaPlayer2.mirelo.instance<pid>", object "/org/mpris/MediaPlayer2"). It plays
// the part of the phone's shared now-playing centre and remote command centre: one per process,
// whatever player last published owns it. Without a session bus it only keeps its state.
class MprisService : public QObject {
    Q_OBJECT
public:
    static MprisService& shared();

    // Registers the service on the session bus once; false when there is no bus.
    bool ensureRegistered();
    bool isRegistered() const { return registered_; }
    QString serviceName() const;

    // The remote command centre. Its commands belong to one owner (a player's media controls) at
    // a time: a registration replaces the last owner's, and an owner that goes takes its
    // commands, its track and its status along, so no handler outlives the player it calls.
    void setTargets(const void* owner, const std::vector<NowPlayableCommand>& commands,
                    const std::vector<NowPlayableCommand>& disabled, NowPlayableCommandHandler handler);
    void releaseTargets(const void* owner); // nothing when another owner registered since
    bool isOwner(const void* owner) const { return owner && owner == owner_; }
    bool hasTarget(NowPlayableCommand command) const;
    RemoteCommandHandlerStatus invoke(NowPlayableCommand command, const NowPlayableCommandEvent& event = {});

    // The now-playing centre.
    void setStaticMetadata(const NowPlayableStaticMetadata& metadata); // replaces the moving figures too
    void setDynamicMetadata(const NowPlayableDynamicMetadata& metadata);
    void setPlaybackState(PlaybackState state);

    // What the bus sees.
    QVariantMap metadata() const;
    QString playbackStatus() const;
    qint64 positionMicroseconds() const;
    double rate() const { return rate_; }
    // The players' volume as it plays, within 0 to 1 (a slider may have overshot).
    double volume() const;
    bool can(NowPlayableCommand command) const { return hasTarget(command); }

signals:
    void seeked(qint64 positionMicroseconds);
    // A client asked to bring the player's window forward.
    void raiseRequested();

private:
    MprisService();
    void notifyPlayerProperties(const QStringList& names);
    std::map<QString, bool> capabilities() const;
    void notifyChangedCapabilities(const std::map<QString, bool>& before);

    bool registered_ = false;
    bool triedRegistering_ = false;
    const void* owner_ = nullptr;
    std::map<NowPlayableCommand, NowPlayableCommandHandler> targets_;
    std::map<NowPlayableCommand, bool> enabled_;
    std::optional<NowPlayableStaticMetadata> static_;
    std::optional<NowPlayableDynamicMetadata> dynamic_;
    QElapsedTimer sincePosition_;
    double rate_ = 1.0;
    PlaybackState state_ = PlaybackState::idle;
    quint64 trackNumber_ = 0;
};

} // namespace orvane
