/*
 * Sorts subscription records into the sections of the list of sources and pairs them with stored
 * playlists. The build function indexes the playlists by address, puts each record into the list
 * of its kind, then makes sections of the lists that are not empty. Tiles refer to their records
 * by position, so comparing them goes through the accessors.
 */
#include "app/playlists/PlaylistSection.h"

#include <QHash>

PlaylistTile::PlaylistTile(QList<Subscription> records, qsizetype record, QList<M3U::Playlist> playlists,
                           std::optional<qsizetype> playlist)
    : records_(std::move(records)), record_(record), playlists_(std::move(playlists)), playlist_(playlist)
{
}

const Subscription& PlaylistTile::subscription() const
{
    // The method returns a reference, so a tile without a record needs an object that outlives the
    // call.
    static const Subscription none;
    return record_ < 0 ? none : records_.at(record_);
}

bool operator==(const PlaylistTile& a, const PlaylistTile& b)
{
    // Positions and lists are not compared, so a tile rebuilt from new lists equals the old one
    // while its contents are the same.
    if (a.isPlaylistTile() != b.isPlaylistTile() || a.subscription() != b.subscription())
        return false;
    // Both tiles are of the same kind by now, so b has a playlist whenever a has one.
    return !a.isPlaylistTile() || *a.playlist() == *b.playlist();
}

QList<PlaylistSection> PlaylistSection::build(const QList<M3U::Playlist>& playlists, const QList<Subscription>& subscriptions,
                                              const std::optional<QUuid>& deviceIdentity)
{
    // The first playlist in order wins for an address held twice.
    QHash<QUrl, qsizetype> firstByURL;
    firstByURL.reserve(playlists.size());
    for (qsizetype i = 0; i < playlists.size(); ++i)
        if (!firstByURL.contains(playlists[i].url))
            firstByURL.insert(playlists[i].url, i);

    auto tile = [&](qsizetype index) {
        std::optional<qsizetype> playlist;
        // A record without an address, or with one no stored playlist has, becomes a subscription
        // tile.
        if (const auto url = subscriptions[index].playlistURL())
            if (const auto found = firstByURL.constFind(*url); found != firstByURL.constEnd())
                playlist = *found;
        return PlaylistTile(subscriptions, index, playlists, playlist);
    };

    QList<PlaylistTile> shared, local, remote, xtreams, portals;
    for (qsizetype i = 0; i < subscriptions.size(); ++i) {
        const Subscription& record = subscriptions[i];
        switch (record.kind) {
        case Subscription::Kind::m3u:
            if (record.shared)
                shared.append(tile(i));
            else if (record.deviceIdentifier == deviceIdentity)
                local.append(tile(i));
            else
                remote.append(PlaylistTile(subscriptions, i));
            break;
        case Subscription::Kind::xtc:
            xtreams.append(tile(i));
            break;
        case Subscription::Kind::stb:
            portals.append(tile(i));
            break;
        }
    }

    QList<PlaylistSection> sections;
    auto add = [&](Kind kind, QList<PlaylistTile>& tiles, bool topDivider) {
        if (!tiles.isEmpty())
            sections.append(PlaylistSection{kind, topDivider, std::move(tiles)});
    };
    // Read before the first add, because add moves the lists away.
    const bool sharedShown = !shared.isEmpty();
    const bool localShown = !local.isEmpty();
    add(Kind::shared, shared, false);
    add(Kind::local, local, sharedShown);
    add(Kind::remote, remote, sharedShown || localShown);
    // These two have a divider even when no section stands above them.
    add(Kind::xtream, xtreams, true);
    add(Kind::portal, portals, true);
    return sections;
}
