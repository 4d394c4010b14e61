#include "app/playlists/PlaylistSection.h"

#include <QHash>

QList<PlaylistSection> PlaylistSection::build(const QList<M3U::Playlist>& playlists, const QList<Subscription>& subscriptions,
                                              const std::optional<QUuid>& deviceIdentity)
{
    // The first playlist in order wins for an address held twice.
    QHash<QUrl, qsizetype> firstByURL;
    firstByURL.reserve(playlists.size());
    for (qsizetype i = 0; i < playlists.size(); ++i)
        if (!firstByURL.contains(playlists[i].url))
            firstByURL.insert(playlists[i].url, i);

    auto tile = [&](const Subscription& record) {
        PlaylistTile made{record, std::nullopt};
        if (const auto url = record.playlistURL())
            if (const auto found = firstByURL.constFind(*url); found != firstByURL.constEnd())
                made.playlist = playlists[*found];
        return made;
    };

    QList<PlaylistTile> shared, local, remote, xtreams, portals;
    for (const Subscription& record : subscriptions) {
        switch (record.kind) {
        case Subscription::Kind::m3u:
            if (record.shared)
                shared.append(tile(record));
            else if (record.deviceIdentifier == deviceIdentity)
                local.append(tile(record));
            else
                remote.append(PlaylistTile{record, std::nullopt});
            break;
        case Subscription::Kind::xtc:
            xtreams.append(tile(record));
            break;
        case Subscription::Kind::stb:
            portals.append(tile(record));
            break;
        }
    }

    QList<PlaylistSection> sections;
    auto add = [&](Kind kind, QList<PlaylistTile>& tiles, bool topDivider) {
        if (!tiles.isEmpty())
            sections.append(PlaylistSection{kind, topDivider, std::move(tiles)});
    };
    const bool sharedShown = !shared.isEmpty();
    const bool localShown = !local.isEmpty();
    add(Kind::shared, shared, false);
    add(Kind::local, local, sharedShown);
    add(Kind::remote, remote, sharedShown || localShown);
    add(Kind::xtream, xtreams, true);
    add(Kind::portal, portals, true);
    return sections;
}
