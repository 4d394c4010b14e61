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

M3UPlaylistSnapshotSource M3UPlaylistSnapshotSource::make(const M3U::Playlist& playlist, const QList<M3U::Recent>& recents,
                                                          const QList<M3U::Category>& categories)
{
    M3UPlaylistSnapshotSource source;
    for (const QUrl& url : playlist.tvgURLs())
        source.guideItems.append(M3UPlaylistItem::epg(url));
    for (const M3U::Recent& recent : recents)
        source.recentItems.append(M3UPlaylistItem::recent(recent));
    source.groups.reserve(categories.size());
    for (const M3U::Category& category : categories) {
        Group group{M3UPlaylistSection::group(category.name()), {}, {}};
        group.items.reserve(category.numberOfChannels);
        group.lowerCasedTitles.reserve(category.numberOfChannels);
        for (const M3U::Collection& collection : category.collections)
            for (const M3U::Channel& channel : collection.channels) {
                if (channel.pIndex < 0)
                    continue; // recently deleted
                group.items.append(M3UPlaylistItem::channel(channel));
                group.lowerCasedTitles.append(channel.title.toLower());
            }
        source.groups.append(std::move(group));
    }
    return source;
}

std::optional<qsizetype> M3UPlaylistSnapshotSource::channelCount(const QString& groupName) const
{
    for (const Group& group : groups)
        if (M3UPlaylistSection::sameName(group.section.name(), groupName))
            return group.items.size();
    return std::nullopt;
}

M3UPlaylistSnapshot M3UPlaylistSnapshotBuilder::build(const M3UPlaylistSnapshotSource& source, const Filters& filters)
{
    M3UPlaylistSnapshot snapshot;

    if (!source.guideItems.isEmpty()) {
        snapshot.appendSections({M3UPlaylistSection::epgs()});
        snapshot.appendItems(source.guideItems);
    }

    if (!filters.categoryFilter && !source.recentItems.isEmpty()) {
        QList<M3UPlaylistItem> items;
        for (const M3UPlaylistItem& item : source.recentItems)
            if (!filters.favoriteFilter || isFavorite(*item.channelValue()))
                items.append(item);
        if (!items.isEmpty()) {
            snapshot.appendSections({M3UPlaylistSection::continueWatch()});
            snapshot.appendItems(items);
        }
    }

    const std::optional<M3UPlaylistSection> onlyGroup =
        filters.categoryFilter ? std::optional(M3UPlaylistSection::group(*filters.categoryFilter)) : std::nullopt;
    const bool searching = filters.searchText && !filters.searchText->isEmpty();
    const QString search = searching ? filters.searchText->toLower() : QString();
    QList<M3UPlaylistItem> items;
    for (const M3UPlaylistSnapshotSource::Group& group : source.groups) {
        if (onlyGroup && *onlyGroup != group.section)
            continue;
        items.clear();
        for (qsizetype i = 0; i < group.items.size(); ++i) {
            if (searching && !group.lowerCasedTitles[i].contains(search))
                continue;
            if (filters.favoriteFilter && !isFavorite(*group.items[i].channelValue()))
                continue;
            items.append(group.items[i]);
        }
        if (items.isEmpty())
            continue;
        snapshot.appendSections({group.section});
        snapshot.appendItems(items, group.section);
    }
    return snapshot;
}

M3UPlaylistSnapshot M3UPlaylistSnapshotBuilder::build(const M3U::Playlist& playlist, const QList<M3U::Recent>& recents,
                                                      const QList<M3U::Category>& categories, const Filters& filters)
{
    return build(M3UPlaylistSnapshotSource::make(playlist, recents, categories), filters);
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
