#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <cstddef>

struct M3UPlaylistRecentsRequest;

namespace M3U {

// One entry of the play history: a played channel with its playlist.
struct Recent {
    Channel channel;
    Playlist playlist;

    bool operator==(const Recent& other) const = default;

    // The last four channels played in that playlist, most recent first (not yet run).
    static M3UPlaylistRecentsRequest request(qint64 playlistId);
};

// The channel's identity, then the playlist's fields, into one hash.
size_t qHash(const Recent& recent, size_t seed = 0) noexcept;

} // namespace M3U

template <>
struct std::hash<M3U::Recent> {
    size_t operator()(const M3U::Recent& recent) const noexcept { return M3U::qHash(recent); }
};
