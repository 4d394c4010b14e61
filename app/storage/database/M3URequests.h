#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/storage/database/M3UFavorite.h"
#include "app/storage/database/M3URecent.h"
#include "app/storage/database/Queryable.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace platform::sql {
class Database;
}

// The requests through which screens read the playlist database. Each is a value with equality
// by its parameters and a fetch that runs inside a read (see Query for observing one). Every
// request that reads several rows names its order: an index may change the order of rows a
// statement without one returns.

// All playlists by "order" ascending.
struct M3UPlaylistRequest {
    using Value = QList<M3U::Playlist>;
    Value fetch(platform::sql::Database& db) const;
    bool operator==(const M3UPlaylistRequest&) const = default;
};

// The favourite channels (positive "pIndex") in table order, not by position, each with its
// playlist.
struct M3UFavoriteRequest {
    using Value = QList<M3U::Favorite>;
    Value fetch(platform::sql::Database& db) const;
    bool operator==(const M3UFavoriteRequest&) const = default;
};

// The play history: at most maxLength played channels, most recent first, with their playlists.
struct M3URecentRequest {
    int maxLength = 100;
    using Value = QList<M3U::Recent>;
    Value fetch(platform::sql::Database& db) const;
    bool operator==(const M3URecentRequest&) const = default;
};

// At most maxLength recently deleted channels (negative "pIndex") in table order, with their
// playlists.
struct M3URecentlyDeletedRequest {
    int maxLength = 100;
    using Value = QList<M3U::Recent>;
    Value fetch(platform::sql::Database& db) const;
    bool operator==(const M3URecentlyDeletedRequest&) const = default;
};

// The last four channels played in one playlist, most recent first (M3U::Recent::request).
struct M3UPlaylistRecentsRequest {
    qint64 playlistId = 0;
    static constexpr int maxLength = 4;
    using Value = QList<M3U::Recent>;
    Value fetch(platform::sql::Database& db) const;
    bool operator==(const M3UPlaylistRecentsRequest&) const = default;
};

static_assert(Queryable<M3UPlaylistRequest> && Queryable<M3UFavoriteRequest> && Queryable<M3URecentRequest>
              && Queryable<M3URecentlyDeletedRequest> && Queryable<M3UPlaylistRecentsRequest>);

// Reads of the "playlist" table and of a playlist's channels, for code that already runs inside
// a read or write of the playlist database.
namespace M3UPlaylistReads {

// Every playlist in table order. Throws DatabaseError.
QList<M3U::Playlist> fetchAll(platform::sql::Database& db);
// The first playlist whose "url" is the URL's text, or nothing. Throws DatabaseError.
std::optional<M3U::Playlist> fetchMatching(platform::sql::Database& db, const QUrl& url);
// As fetchMatching, but a failing read also gives nothing.
std::optional<M3U::Playlist> filter(platform::sql::Database& db, const QUrl& url);

// The playlist's channels by "index" ascending.
QList<M3U::Channel> channels(platform::sql::Database& db, qint64 playlistId);
// The channels whose "group" is an enabled group of the playlist or NULL, by "index", with a
// limit and an optional offset.
QList<M3U::Channel> enabledChannels(platform::sql::Database& db, const M3U::Playlist& playlist, int limit,
                                    std::optional<int> offset = std::nullopt);

} // namespace M3UPlaylistReads
