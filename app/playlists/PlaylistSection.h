#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/storage/subscriptions/Subscription.h"

#include <QList>
#include <QUuid>

#include <optional>

// One tile of the list of sources: a subscription record, and the stored playlist it was found
// through when this device holds one (a playlist tile); without one it is a subscription tile.
struct PlaylistTile {
    Subscription subscription;
    std::optional<M3U::Playlist> playlist;

    bool isPlaylistTile() const { return playlist.has_value(); }
    friend bool operator==(const PlaylistTile&, const PlaylistTile&) = default;
};

// One section of the list of sources, in the fixed order of the kinds. Only sections that hold a
// record are made.
struct PlaylistSection {
    enum class Kind { shared = 0, local = 1, remote = 2, xtream = 3, portal = 4 };

    Kind kind = Kind::shared;
    bool topDivider = false;
    QList<PlaylistTile> tiles;

    friend bool operator==(const PlaylistSection&, const PlaylistSection&) = default;

    // The sections for the stored playlists (by "order") and the subscription records (oldest
    // first). M3U records are sorted by whose they are: shared, this device's (its identity equals
    // the record's; two absent ones count as equal) and remote; Xtream and portal records are
    // listed whoever made them. Shared, local, Xtream and portal records show the first stored
    // playlist with their address as a playlist tile; remote records always get subscription tiles.
    static QList<PlaylistSection> build(const QList<M3U::Playlist>& playlists, const QList<Subscription>& subscriptions,
                                        const std::optional<QUuid>& deviceIdentity);
};
