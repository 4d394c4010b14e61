#pragma once

#include "app/browser/M3UPlaylistItems.h"
#include "app/model/M3UPlaylist.h"
#include "app/model/grouping/M3UCategory.h"

#include "platform/ui/collection/DiffableSnapshot.h"

#include <QList>
#include <QString>

#include <optional>

using M3UPlaylistSnapshot = ui::DiffableSnapshot<M3UPlaylistSection, M3UPlaylistItem>;

// The open playlist's lists in the form every build reads them, made once per change of the
// lists: each channel's item made once (every build copies it), recently deleted channels left
// out and titles lower-cased for the search. Plain values: it may be made and read
// on any thread.
struct M3UPlaylistSnapshotSource {
    struct Group {
        M3UPlaylistSection section;
        QList<M3UPlaylistItem> items;
        QStringList lowerCasedTitles;
    };
    QList<M3UPlaylistItem> guideItems;
    QList<M3UPlaylistItem> recentItems;
    QList<Group> groups;

    static M3UPlaylistSnapshotSource make(const M3U::Playlist& playlist, const QList<M3U::Recent>& recents,
                                          const QList<M3U::Category>& categories);
    // What a group's header counts: all its channels but the recently deleted, whatever the
    // filters and the search leave. None for a group the lists do not hold.
    std::optional<qsizetype> channelCount(const QString& groupName) const;
};

// What the channel collection shows, as a pure function of the open playlist and the filters:
// the guide sources (never filtered), continue watching (only without a group filter; favourites
// only with the favourites filter; never searched), then one section per group that keeps a
// channel after dropping recently deleted ones, the search and the favourites filter. No section
// is ever empty.
struct M3UPlaylistSnapshotBuilder {
    struct Filters {
        std::optional<QString> categoryFilter;
        bool favoriteFilter = false;
        std::optional<QString> searchText;
    };

    static M3UPlaylistSnapshot build(const M3UPlaylistSnapshotSource& source, const Filters& filters);
    static M3UPlaylistSnapshot build(const M3U::Playlist& playlist, const QList<M3U::Recent>& recents,
                                     const QList<M3U::Category>& categories, const Filters& filters);

    // The snapshot with its continue-watching section following a new play history: nothing when
    // the section already shows these entries; the section removed when there are none; inserted
    // before the first group when missing (and not at all without a group). No filter applies.
    // Returns none when nothing changes.
    static std::optional<M3UPlaylistSnapshot> withContinueWatching(const M3UPlaylistSnapshot& current,
                                                                   const QList<M3U::Recent>& recents);
};

// The channel search: the channels whose title, lower-cased, contains the lower-cased text, in order.
QList<M3U::Channel> filterChannels(const QList<M3U::Channel>& channels, const QString& searchText);
bool channelMatches(const M3U::Channel& channel, const QString& lowerCasedText);
