#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/storage/subscriptions/Subscription.h"

#include <QList>
#include <QUuid>

#include <optional>

// One tile of the list of sources: a subscription record, and the stored playlist it was found
// through when this device holds one (a playlist tile); without one it is a subscription tile.
// A list of sources runs to thousands of tiles rebuilt at every change, so a tile keeps the lists
// it was built from (shared, not copied) and the places of its records in them.
class PlaylistTile {
public:
    PlaylistTile() = default;
    PlaylistTile(QList<Subscription> records, qsizetype record, QList<M3U::Playlist> playlists = {},
                 std::optional<qsizetype> playlist = std::nullopt);

    // An empty record for a tile made by default.
    const Subscription& subscription() const;
    // Nothing for a subscription tile.
    const M3U::Playlist* playlist() const { return playlist_ ? &playlists_.at(*playlist_) : nullptr; }
    bool isPlaylistTile() const { return playlist_.has_value(); }

    friend bool operator==(const PlaylistTile& a, const PlaylistTile& b);

private:
    QList<Subscription> records_;
    qsizetype record_ = -1;
    QList<M3U::Playlist> playlists_;
    std::optional<qsizetype> playlist_;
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
