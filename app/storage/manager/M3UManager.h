#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "app/model/M3UPortal.h"
#include "app/model/M3URefreshFrequency.h"
#include "app/model/PlaylistDecodeResult.h"
#include "app/storage/webservice/M3UKordal.h"
#include "app/storage/manager/SerialGate.h"
#include "app/storage/subscriptions/Subscription.h"
#include "app/xtream/XTCCredential.h"
#include "app/stb/STBPortal.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class CKSubscriptionsProvider;
class M3UDecoder;
class Persistence;
namespace platform::sql {
class DatabasePool;
}

namespace M3U {

// A change the manager was asked to make to a channel that is no longer stored.
class ManagerError : public std::runtime_error {
public:
    enum class Kind { channelNotFound };
    explicit ManagerError(Kind kind);
    Kind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
};

// The manager's companion for screens that follow its state through signals only. Only the
// manager writes it, after its own value is stored.
class ManagerObserved : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isDuringCKRestoring = false;
    QList<Playlist> playlistsInUpdating;
    bool isInUpdating = false;
signals:
    void isDuringCKRestoringChanged(bool value);
    void playlistsInUpdatingChanged(const QList<M3U::Playlist>& value);
    void isInUpdatingChanged(bool value);
};

// The one playlist manager: turns the user's subscriptions into stored playlists, subscribes and
// unsubscribes sources, updates and merges them, refreshes the due ones, and records plays.
// Lives on the GUI thread: its coroutines resume there, and its database work runs on the
// playlist database's own threads. Screens read the state below and follow its signals.
class Manager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDuringCKRestoring READ isDuringCKRestoring NOTIFY isDuringCKRestoringChanged)
    Q_PROPERTY(bool isInUpdating READ isInUpdating NOTIFY isInUpdatingChanged)

public:
    using Observed = ManagerObserved;

    // What the manager works with. shared() takes the process's own; tests pass their own.
    struct Services {
        std::shared_ptr<platform::sql::DatabasePool> database;
        CKSubscriptionsProvider* subscriptions = nullptr;
        Persistence* subscriptionStore = nullptr;
        Token* deviceToken = nullptr;
        Token* sharedToken = nullptr;
        Kordal kordal;
    };

    // Made on first use (GUI thread) and never released.
    static Manager& shared();
    // The last step attaches the observation of the subscriptions (when this device has its
    // per-device token already).
    explicit Manager(Services services, QObject* parent = nullptr);

    const Kordal& kordal() const { return services_.kordal; }
    Observed& observed() { return *observed_; }
    bool isDuringCKRestoring() const { return isDuringCKRestoring_; }
    const QList<Subscription>& subscriptionsInRestoring() const { return subscriptionsInRestoring_; }
    const QList<Playlist>& playlistsInUpdating() const { return playlistsInUpdating_; }
    bool isInUpdating() const { return isInUpdating_; }
    bool isObservingSubscriptions() const { return observingSubscriptions_; }

    // Registers the per-device token with the web service, then, only when that worked, the
    // per-user token. Returns at once; failures are logged.
    void registerTokens();

    // --- subscribe and unsubscribe
    // The playlist, then its subscription record, then (when tvDeviceOnly is given) the web
    // service: true under the per-device token, false under the per-user one. A web-service
    // failure is logged, not thrown.
    QCoro::Task<Playlist> subscribe(Portal portal, qint64 color, bool shared, std::optional<bool> tvDeviceOnly);
    // An Xtream account or a portal: the playlist, then its subscription record, as one step that
    // no sync comes between. A refused record leaves the stored playlist in place.
    QCoro::Task<Playlist> subscribe(XTC::Credential credential, qint64 color, bool shared);
    QCoro::Task<Playlist> subscribe(STB::Portal portal, qint64 color, bool shared);
    QCoro::Task<Playlist> subscribeM3U(QUrl url, std::optional<QByteArray> data, std::optional<QString> title, qint64 color,
                                       QDateTime created, bool shared);
    QCoro::Task<Playlist> subscribeXTC(XTC::Credential credential, qint64 color, QDateTime created, bool shared);
    QCoro::Task<Playlist> subscribeSTB(STB::Portal portal, qint64 color, QDateTime created, bool shared);
    // Stores the playlist of a subscription record that has none here; nothing for a record
    // whose account is incomplete.
    QCoro::Task<> restore(Subscription subscription, QUrl url);
    QCoro::Task<> unsubscribe(Playlist playlist, std::optional<bool> tvDeviceOnly);
    QCoro::Task<> renamePlaylist(Playlist playlist, QString title);
    QCoro::Task<> rename(Playlist playlist, QString title);

    // --- subscription sync
    // Runs one sync with the list; syncs run one after another, and never between the two
    // writes of a subscribe.
    void syncSubscriptions(QList<Subscription> subscriptions, QUuid deviceUUID);
    QCoro::Task<> restorePlaylists(QList<Subscription> subscriptions, QUuid deviceUUID);
    // Resumes when every sync asked for so far has ended.
    QCoro::Task<> waitForSyncs();

    // --- update and merge
    // Fetches the source again and merges it into the stored playlist; a second update of the
    // same playlist while one runs joins it. An M3U source that answers "not modified" only
    // moves `updated`.
    QCoro::Task<Playlist> update(Playlist playlist, bool force);
    QCoro::Task<Playlist> merge(Playlist playlist, PlaylistDecodeResult result);

    // --- automatic refresh and play history
    // Updates every stored playlist whose refresh interval has run out, ten at a time.
    QCoro::Task<> refreshDuePlaylists(RefreshFrequency defaultFrequency);
    // Whether a playlist updated at `updated` is due at `now` under that frequency.
    static bool isDue(const Playlist& playlist, RefreshFrequency defaultFrequency, const QDateTime& now);
    // Records a play; a failure is only logged. Blocks until written: behind a long write of the
    // playlist database (a refresh), that is as long as the write takes.
    void savePlayHistory(const Channel& channel, const QDateTime& date);
    // The same on the database's writer thread, after the writes asked before it; resumes once
    // written (or the failure logged). What screens call: the calling thread goes on at once.
    QCoro::Task<> savePlayHistoryInBackground(Channel channel, QDateTime date);

    // --- channel edits of the loaded playlist
    // A favourite gets the playlist's highest position + 1; a favourite loses its position.
    QCoro::Task<Channel> toggleFavorite(Channel channel, Playlist playlist);
    QCoro::Task<Channel> markDeleted(Channel channel);
    // Targeted writes of one field of a stored channel (its row found by id, else by playlist and
    // address); a channel whose row is gone is not stored again: they throw channelNotFound.
    QCoro::Task<Channel> unfavorite(Channel channel);
    QCoro::Task<Channel> removeFromRecents(Channel channel);

signals:
    // One of the channel edits above was stored: the channel as saved. Every open model of its
    // playlist follows, whichever screen made the edit.
    void channelEdited(const M3U::Channel& saved);
    void isDuringCKRestoringChanged(bool value);
    void subscriptionsInRestoringChanged();
    void playlistsInUpdatingChanged(const QList<M3U::Playlist>& value);
    void isInUpdatingChanged(bool value);

private:
    struct InFlightUpdate;

    void setIsDuringCKRestoring(bool value);
    void setSubscriptionsInRestoring(QList<Subscription> value);
    void setPlaylistsInUpdating(QList<Playlist> value);
    void setIsInUpdating(bool value);

    void observeSubscriptions(Token& deviceToken);
    void subscriptionsPublished(const QUuid& deviceUUID);
    QCoro::Task<> runSync(QList<Subscription> subscriptions, QUuid deviceUUID, quint64 generation);

    QCoro::Task<Playlist> performUpdate(Playlist playlist, bool force);
    QCoro::Task<Playlist> touch(Playlist playlist);
    QCoro::Task<bool> refreshOneCounted(Playlist playlist);
    QCoro::Task<int> checkNotSubscribed(QUrl url);
    // Resumes once the provider's published list holds the playlist's record, or when no new
    // list has come for publishTimeout.
    QCoro::Task<> waitUntilListed(Playlist playlist);
    // Holds syncs off while `store` writes the playlist and `addRecord` its subscription record,
    // and until the provider has published the list that holds the record.
    QCoro::Task<Playlist> subscribeWithRecord(std::function<QCoro::Task<Playlist>()> store,
                                              std::function<QCoro::Task<>(CKSubscriptionsProvider&)> addRecord);
    static constexpr std::chrono::milliseconds publishTimeout{2000};
    QCoro::Task<Playlist> store(Playlist playlist, PlaylistDecodeResult result);
    // Stores a new M3U playlist from given bytes while they are parsed on the thread pool.
    QCoro::Task<Playlist> storeWhileReading(Playlist playlist, QByteArray data);
    M3UDecoder decoder() const;
    bool isListedAsUpdating(const Playlist& playlist) const;

    Services services_;
    Observed* observed_;
    bool isDuringCKRestoring_ = false;
    QList<Subscription> subscriptionsInRestoring_;
    QList<Playlist> playlistsInUpdating_;
    bool isInUpdating_ = false;

    bool observingSubscriptions_ = false;
    std::optional<QList<std::optional<qint64>>> lastSyncedIdentities_; // none until a loaded list
    SerialGate syncGate_;
    int pendingSyncs_ = 0;
    quint64 requestedSyncs_ = 0; // only the newest list waiting for its turn is synced
    QHash<qint64, std::shared_ptr<InFlightUpdate>> updatesInFlight_;
};

} // namespace M3U
