#pragma once

#include "app/model/ChannelBatches.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "app/storage/database/M3URecent.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/ValueObservation.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The playlist database: its tables "playlist", "channel" and the full-text "channel_ft", and the
// write operations of the playlist layer. Each operation takes the connection of a closure given
// to the writer and runs inside that closure's transaction:
//
//     M3UDatabase::shared()->write([&](Database& db) { return M3UDatabase::insertPlaylist(db, playlist, channels); });
class M3UDatabase {
public:
    using Database = platform::sql::Database;
    using DatabasePool = platform::sql::DatabasePool;

    explicit M3UDatabase(std::shared_ptr<DatabasePool> dbWriter) : dbWriter(std::move(dbWriter)) {}
    std::shared_ptr<DatabasePool> dbWriter;

    // The playlist database writer of the process, opened and migrated on first use (from any
    // thread, once), kept until the process ends.
    static const std::shared_ptr<DatabasePool>& shared();

    // Applies the playlist database's migrations ("v2"). Throws DatabaseError.
    static void migrate(DatabasePool& pool);

    // Stores a new source with its channels: the configuration's channel count and groups are
    // taken from the channels, the playlist saved, then each channel saved under it. Returns the
    // saved playlist. Throws DatabaseError, or M3UError objectPlaylistUnexpectedNilId.
    static M3U::Playlist insertPlaylist(Database& db, const M3U::Playlist& playlist, const QList<M3U::Channel>& channels);
    // The same while the channels are still being read: each batch is stored as it comes, in the
    // same transaction, and the last copy of a URL is the one kept. Once the read is over,
    // `complete` sets what it found besides the channels, and the playlist takes its channel
    // count and groups. `expectedChannels` only chooses the index's cheaper route. A failed
    // read throws its own error: the caller's transaction then stores nothing.
    static M3U::Playlist insertPlaylist(Database& db, const M3U::Playlist& playlist, ChannelBatches& batches,
                                        qint64 expectedChannels,
                                        const std::function<void(M3U::Playlist&, const PlaylistDecodeResult&)>& complete);
    // Replaces the channels of a stored playlist: saves the playlist (changed in place: count,
    // groups, and its id if it had to be inserted again), deletes the old channel rows and saves
    // the new ones. Throws DatabaseError.
    static void replaceChannels(Database& db, M3U::Playlist& playlist, const QList<M3U::Channel>& channels, qint64 playlistId);
    // Deletes every playlist with this URL (their channels go with them); returns how many.
    static int deletePlaylists(Database& db, const QUrl& url);
    // The first playlist with this URL; nothing when there is none or the read fails.
    static std::optional<M3U::Playlist> playlist(Database& db, const QUrl& url);

    // Single-field writes: each changes that one column of one row and nothing else, so a stale
    // copy of the row elsewhere can neither bring a deleted row back nor undo another change.
    // Each returns whether a row had that id.
    static bool setFavoritePosition(Database& db, qint64 channelId, int pIndex); // 0: not a favourite
    static bool markRecentlyDeleted(Database& db, qint64 channelId, bool deleted); // pIndex -1 / 0
    static bool setDatePlayed(Database& db, qint64 channelId, const std::optional<QDateTime>& datePlayed);
    static bool setTitle(Database& db, qint64 playlistId, const QString& title);
    static bool setColor(Database& db, qint64 playlistId, qint64 color);
    static bool setConfiguration(Database& db, qint64 playlistId, const M3U::PlaylistConfiguration& configuration);
    // Reads the stored configuration inside the write, lets `edit` change what it owns and stores
    // the result, so a refresh's count, groups, ETag or size written meanwhile are kept. False,
    // with nothing written, when no row has that id.
    static bool editConfiguration(Database& db, qint64 playlistId,
                                  const std::function<void(M3U::PlaylistConfiguration&)>& edit);

    // Observes the last four channels played in one playlist. With Immediate scheduling the first
    // result is handed over during the call; a result equal to the previous one is dropped.
    static platform::sql::ObservationHandle observeRecents(qint64 playlistId, platform::sql::ObservationScheduling scheduling,
                                                           std::function<void(const platform::sql::DatabaseError&)> onError,
                                                           std::function<void(const QList<M3U::Recent>&)> onChange,
                                                           const std::shared_ptr<DatabasePool>& reader);

private:
    // Saves the channels under the playlist, after deleting its stored ones when `replaceStored`.
    static void saveChannels(Database& db, const QList<M3U::Channel>& channels, qint64 playlistId, bool replaceStored);
};
