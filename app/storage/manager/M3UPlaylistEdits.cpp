/*
 * Writes single user edits of a stored playlist through the database pool. The user agent, refresh
 * frequency and group flags go through one helper, which hands M3UDatabase a change to apply to
 * the stored configuration. The colour takes its own path: it is written to the playlist row first
 * and then, if that row existed, copied to a matching subscription record.
 */
#include "app/storage/manager/M3UPlaylistEdits.h"

#include "app/storage/database/M3UDatabase.h"
#include "app/storage/manager/M3UPlaylistMerge.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/subscriptions/SubscriptionRecordEdit.h"
#include "platform/sql/DatabasePool.h"

namespace M3U {

PlaylistEdits::PlaylistEdits(std::shared_ptr<platform::sql::DatabasePool> database, CKSubscriptionsProvider* subscriptions,
                             Persistence* subscriptionStore)
    : database_(std::move(database)), subscriptions_(subscriptions), subscriptionStore_(subscriptionStore)
{
}

QCoro::Task<bool> PlaylistEdits::setColor(Playlist playlist, qint64 color)
{
    // 0xFF112233 becomes 0x112233, so the narrowing to qint32 further down cannot overflow.
    const qint64 rgb = color & 0xFFFFFF;
    if (!playlist.id)
        co_return false;
    const qint64 playlistId = *playlist.id;
    QCoro::Task<bool> write = database_->asyncWrite(
        [playlistId, rgb](platform::sql::Database& db) { return M3UDatabase::setColor(db, playlistId, rgb); });
    const bool stored = co_await write;
    // Without a provider or a store the colour changes in the playlist row alone, and the call
    // still reports success.
    if (!stored || !subscriptions_ || !subscriptionStore_)
        co_return stored;
    for (const Subscription& record : subscriptions_->subscriptions()) {
        if (!record.id || !CKSubscriptionsProvider::matches(record, playlist))
            continue;
        SubscriptionRecordEdit::setColor(*subscriptionStore_, *record.id, static_cast<qint32>(rgb));
        subscriptions_->save();
        break;
    }
    co_return true;
}

QCoro::Task<bool> PlaylistEdits::setUserAgent(qint64 playlistId, QString userAgent)
{
    std::optional<QString> stored = userAgent.isEmpty() ? std::nullopt : std::optional<QString>(userAgent);
    return editConfiguration(playlistId, [stored](PlaylistConfiguration& configuration) { configuration.userAgent = stored; });
}

QCoro::Task<bool> PlaylistEdits::setRefreshFrequency(qint64 playlistId, RefreshFrequency frequency)
{
    return editConfiguration(playlistId,
                             [frequency](PlaylistConfiguration& configuration) { configuration.refreshFrequency = frequency; });
}

QCoro::Task<bool> PlaylistEdits::setGroupFlags(qint64 playlistId, QList<Group> chosen)
{
    return editConfiguration(playlistId, [chosen = std::move(chosen)](PlaylistConfiguration& configuration) {
        // The chosen list plays the earlier state and the stored groups the later one: chosen News
        // off, with News and Film stored, gives News off and Film on.
        configuration.groups = carryGroupFlags(chosen, configuration.groups);
    });
}

QCoro::Task<bool> PlaylistEdits::editConfiguration(qint64 playlistId, std::function<void(PlaylistConfiguration&)> edit)
{
    QCoro::Task<bool> write = database_->asyncWrite([playlistId, edit = std::move(edit)](platform::sql::Database& db) {
        return M3UDatabase::editConfiguration(db, playlistId, edit);
    });
    const bool edited = co_await write;
    co_return edited;
}

} // namespace M3U
