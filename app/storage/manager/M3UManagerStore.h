#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "app/model/PlaylistDecodeResult.h"

#include <QDateTime>

#include <optional>

namespace platform::sql {
class Database;
}

// The playlist manager's own reads and writes of the playlist database, each to be run inside a
// read or write of the shared writer. Changes to rows that may have moved on since the caller
// read them are targeted updates: a stale copy never brings back a deleted row or undoes a
// concurrent change.
namespace M3UManagerStore {

using Database = platform::sql::Database;

std::optional<M3U::Playlist> playlistById(Database& db, qint64 id);
int playlistCount(Database& db);

// Sets "updated" of one playlist; false when the row is gone.
bool touchUpdated(Database& db, qint64 playlistId, const QDateTime& updated);

// The row id of a channel as stored now: its own id while that row exists, else the row of the
// same playlist with the same URL (an update replaces the rows of a playlist under new ids).
std::optional<qint64> locateChannel(Database& db, const M3U::Channel& channel);

// The highest favourite position among the playlist's channels, 0 when none or below 0. Without
// an id, the channels that belong to no playlist.
int maxFavoriteIndex(Database& db, const std::optional<qint64>& playlistId);

// The stored channels that carry a mark of the user (a favourite position, a recently-deleted
// mark or a play date), by "index": the only ones a merge has anything to take from.
QList<M3U::Channel> markedChannels(Database& db, qint64 playlistId);

// Reads the stored playlist and its marked channels, merges the fresh download into them and writes the
// result, all in the caller's one transaction. The playlist's own settings are taken from the row
// as it stands, not from the caller's copy; the groups keep their enabled flags. Nothing when the
// playlist was deleted meanwhile (nothing is written then).
std::optional<M3U::Playlist> storeMergedUpdate(Database& db, qint64 playlistId, const PlaylistDecodeResult& result,
                                               const QDateTime& now);

} // namespace M3UManagerStore
