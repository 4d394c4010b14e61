// The subscription sync: the stored playlists follow the synchronised subscription list.
#include "app/storage/manager/M3UManager.h"

#include "app/model/UrlText.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/manager/M3UManagerLog.h"
#include "app/storage/database/M3URequests.h"
#include "platform/sql/DatabasePool.h"

#include <QHash>
#include <QSet>

namespace M3U {

namespace {

bool countsOnThisDevice(const Subscription& subscription, const QUuid& deviceUUID)
{
    return subscription.shared || (subscription.deviceIdentifier && *subscription.deviceIdentifier == deviceUUID);
}

bool sameRecord(const Subscription& a, const Subscription& b)
{
    return a.id && b.id ? *a.id == *b.id : a == b;
}

} // namespace

void Manager::observeSubscriptions(Token& deviceToken)
{
    std::optional<QString> stored;
    try {
        stored = deviceToken.storedValue();
    } catch (...) {
        return;
    }
    if (!stored)
        return;
    const QUuid deviceUUID = QUuid::fromString(*stored);
    if (deviceUUID.isNull())
        return;
    observingSubscriptions_ = true;
    connect(services_.subscriptions, &CKSubscriptionsProvider::subscriptionsChanged, this,
            [this, deviceUUID] { subscriptionsPublished(deviceUUID); });
    services_.subscriptions->performFetch();
}

void Manager::subscriptionsPublished(const QUuid& deviceUUID)
{
    // A list that has not been read from the store yet is not an empty list.
    if (!services_.subscriptions->hasLoaded())
        return;
    const QList<Subscription>& list = services_.subscriptions->subscriptions();
    QList<std::optional<qint64>> identities;
    identities.reserve(list.size());
    for (const Subscription& subscription : list)
        identities.append(subscription.id);
    if (lastSyncedIdentities_ && *lastSyncedIdentities_ == identities)
        return; // the same records again, in the same order
    lastSyncedIdentities_ = identities;
    syncSubscriptions(list, deviceUUID);
}

void Manager::syncSubscriptions(QList<Subscription> subscriptions, QUuid deviceUUID)
{
    ++pendingSyncs_;
    setIsDuringCKRestoring(true);
    // Detached: the task ends on its own. The manager outlives it (shared, or a test's own that
    // waits for its syncs).
    QCoro::Task<> task = runSync(std::move(subscriptions), deviceUUID, ++requestedSyncs_);
    Q_UNUSED(task);
}

QCoro::Task<> Manager::runSync(QList<Subscription> subscriptions, QUuid deviceUUID, quint64 generation)
{
    QCoro::Task<> enter = syncGate_.enter();
    co_await enter;
    {
        SerialGate::Turn turn(syncGate_);
        // A newer list is waiting: this one is out of date, and its deletions could remove a
        // playlist the newer list keeps.
        const bool superseded = generation != requestedSyncs_;
        try {
            if (!superseded) {
                QCoro::Task<> sync = restorePlaylists(std::move(subscriptions), deviceUUID);
                co_await sync;
            }
        } catch (...) {
            managerlog::failure(managerlog::subscriptionSync(), std::current_exception());
        }
    }
    --pendingSyncs_;
    setIsDuringCKRestoring(pendingSyncs_ > 0);
}

QCoro::Task<> Manager::waitForSyncs()
{
    // Entering after every queued sync means they have all ended.
    QCoro::Task<> enter = syncGate_.enter();
    co_await enter;
    syncGate_.leave();
}

QCoro::Task<> Manager::restorePlaylists(QList<Subscription> subscriptions, QUuid deviceUUID)
{
    auto pool = services_.database;

    // Phase 1: recreate the playlists of this device's subscriptions that have none here.
    for (const Subscription& subscription : subscriptions) {
        if (!countsOnThisDevice(subscription, deviceUUID))
            continue;
        const std::optional<QUrl> address = subscription.playlistURL();
        if (!address)
            continue;
        try {
            const QUrl url = *address;
            QCoro::Task<std::optional<Playlist>> read = pool->asyncRead([url](platform::sql::Database& db) {
                return M3UPlaylistReads::fetchMatching(db, url);
            });
            if (co_await read)
                continue;
        } catch (...) {
            managerlog::failure(managerlog::subscriptionSync(), std::current_exception());
            continue;
        }
        QList<Subscription> restoring = subscriptionsInRestoring_;
        restoring.append(subscription);
        setSubscriptionsInRestoring(std::move(restoring));
        std::exception_ptr failure;
        try {
            QCoro::Task<> restoreTask = restore(subscription, *address);
            co_await restoreTask;
        } catch (...) {
            failure = std::current_exception();
        }
        QList<Subscription> remaining;
        for (const Subscription& entry : subscriptionsInRestoring_)
            if (!sameRecord(entry, subscription))
                remaining.append(entry);
        setSubscriptionsInRestoring(std::move(remaining));
        if (failure)
            managerlog::failure(managerlog::subscriptionSync(), failure);
    }

    // Phase 2: delete shared playlists that lost their subscription. When any record has no
    // address, the list cannot say which playlists are orphaned: nothing is deleted or carried.
    QSet<QString> addresses;
    for (const Subscription& subscription : subscriptions) {
        const std::optional<QUrl> address = subscription.playlistURL();
        if (!address)
            co_return;
        addresses.insert(model::urlText(*address));
    }
    QCoro::Task<QList<Playlist>> readAll = pool->asyncRead([](platform::sql::Database& db) {
        return M3UPlaylistReads::fetchAll(db);
    });
    const QList<Playlist> stored = co_await readAll;
    for (const Playlist& playlist : stored) {
        if (!playlist.isShared || addresses.contains(model::urlText(playlist.url)))
            continue;
        const QUrl url = playlist.url;
        QCoro::Task<int> remove = pool->asyncWrite([url](platform::sql::Database& db) {
            return M3UDatabase::deletePlaylists(db, url);
        });
        co_await remove;
    }

    // Phase 3: colour and title follow the record. Targeted writes: nothing else of the row moves.
    // Each record finds the first stored playlist with its address; a hundred sources make a
    // hundred records, so the addresses are spelled out once.
    QHash<QString, const Playlist*> storedByAddress;
    storedByAddress.reserve(stored.size());
    for (const Playlist& candidate : stored) {
        const QString address = model::urlText(candidate.url);
        if (!storedByAddress.contains(address))
            storedByAddress.insert(address, &candidate);
    }
    for (const Subscription& subscription : subscriptions) {
        const Playlist* playlist = storedByAddress.value(model::urlText(*subscription.playlistURL()));
        if (!playlist || !playlist->id)
            continue;
        const qint64 id = *playlist->id;
        if (subscription.color != 0 && subscription.color != playlist->color) {
            const qint64 color = subscription.color;
            QCoro::Task<bool> write = pool->asyncWrite([id, color](platform::sql::Database& db) {
                return M3UDatabase::setColor(db, id, color);
            });
            co_await write;
        }
        if (subscription.title && !subscription.title->isEmpty() && *subscription.title != playlist->title) {
            const QString title = *subscription.title;
            QCoro::Task<bool> write = pool->asyncWrite([id, title](platform::sql::Database& db) {
                return M3UDatabase::setTitle(db, id, title);
            });
            co_await write;
        }
    }
}

} // namespace M3U
