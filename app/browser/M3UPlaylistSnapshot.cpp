#include "app/browser/M3UPlaylistSnapshot.h"

namespace {
bool isFavorite(const M3U::Channel& channel) { return channel.pIndex >= 1; }
} // namespace

bool channelMatches(const M3U::Channel& channel, const QString& lowerCasedText)
{
    return channel.title.toLower().contains(lowerCasedText);
}

QList<M3U::Channel> filterChannels(const QList<M3U::Channel>& channels, const QString& searchText)
{
    const QString text = searchText.toLower();
    QList<M3U::Channel> kept;
    for (const M3U::Channel& channel : channels)
        if (channelMatches(channel, text))
            kept.append(channel);
    return kept;
}

M3UPlaylistSnapshot M3UPlaylistSnapshotBuilder::build(const M3U::Playlist& playlist, const QList<M3U::Recent>& recents,
                                                      const QList<M3U::Category>& categories, const Filters& filters)
{
    M3UPlaylistSnapshot snapshot;

    const QList<QUrl> tvgURLs = playlist.tvgURLs();
    if (!tvgURLs.isEmpty()) {
        snapshot.appendSections({M3UPlaylistSection::epgs()});
        QList<M3UPlaylistItem> items;
        for (const QUrl& url : tvgURLs)
            items.append(M3UPlaylistItem::epg(url));
        snapshot.appendItems(items);
    }

    if (!filters.categoryFilter && !recents.isEmpty()) {
        QList<M3UPlaylistItem> items;
        for (const M3U::Recent& recent : recents)
            if (!filters.favoriteFilter || isFavorite(recent.channel))
                items.append(M3UPlaylistItem::recent(recent));
        if (!items.isEmpty()) {
            snapshot.appendSections({M3UPlaylistSection::continueWatch()});
            snapshot.appendItems(items);
        }
    }

    const bool searching = filters.searchText && !filters.searchText->isEmpty();
    const QString search = searching ? filters.searchText->toLower() : QString();
    for (const M3U::Category& category : categories) {
        const QString name = category.name();
        if (filters.categoryFilter && !M3UPlaylistSection::sameName(*filters.categoryFilter, name))
            continue;
        QList<M3UPlaylistItem> items;
        for (const M3U::Collection& collection : category.collections)
            for (const M3U::Channel& channel : collection.channels) {
                if (channel.pIndex < 0)
                    continue; // recently deleted
                if (searching && !channelMatches(channel, search))
                    continue;
                if (filters.favoriteFilter && !isFavorite(channel))
                    continue;
                items.append(M3UPlaylistItem::channel(channel));
            }
        if (items.isEmpty())
            continue;
        const M3UPlaylistSection section = M3UPlaylistSection::group(name);
        snapshot.appendSections({section});
        snapshot.appendItems(items, section);
    }
    return snapshot;
}

std::optional<M3UPlaylistSnapshot> M3UPlaylistSnapshotBuilder::withContinueWatching(const M3UPlaylistSnapshot& current,
                                                                                  const QList<M3U::Recent>& recents)
{
    QList<M3UPlaylistItem> items;
    for (const M3U::Recent& recent : recents)
        items.append(M3UPlaylistItem::recent(recent));
    const M3UPlaylistSection section = M3UPlaylistSection::continueWatch();
    M3UPlaylistSnapshot next = current;
    if (current.indexOfSection(section)) {
        const QList<M3UPlaylistItem> shown = current.itemIdentifiers(section);
        if (shown == items)
            return std::nullopt;
        if (items.isEmpty()) {
            next.deleteSections({section});
        } else {
            next.deleteItems(shown);
            next.appendItems(items, section);
        }
        return next;
    }
    if (items.isEmpty())
        return std::nullopt;
    for (const M3UPlaylistSection& s : current.sectionIdentifiers())
        if (s.kind() == M3UPlaylistSection::Kind::group) {
            next.insertSections({section}, s);
            next.appendItems(items, section);
            return next;
        }
    return std::nullopt;
}
