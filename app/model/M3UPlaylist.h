#pragma once

#include "app/model/M3UPlaylistConfiguration.h"
#include "app/model/M3UPlaylistType.h"
#include "app/model/TextMap.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace M3U {

// One source of the user as stored, and one row of the "playlist" table (M3URows codes it). An Xtream source keeps
// "username" and "password", a set-top-box source "mac", as query items of its url.
struct Playlist {
    std::optional<qint64> id;         // row id; absent until stored
    PlaylistType type = PlaylistType::m3u;
    QUrl url;
    QString title;
    int order = 0;                    // position among the user's playlists
    QDateTime created;
    QDateTime updated;
    bool isShared = false;
    qint64 color = 0;                 // 0xRRGGBB
    PlaylistConfiguration configuration;
    TextMap profile;

    // A new playlist: no id; the title when given and not empty, else the URL's last path
    // component without its extension; created now unless given; updated now; a new
    // configuration; an empty profile.
    static Playlist make(PlaylistType type, const QUrl& url, const std::optional<QString>& title, int order,
                         const std::optional<QDateTime>& created, qint64 color, bool isShared);

    // The guide URLs named by "x-tvg-url" in the header attributes: split at ",", empty parts
    // dropped, each trimmed and read as a URL; parts that do not read are dropped.
    QList<QUrl> tvgURLs() const;
    // For a set-top-box playlist, the value of the first "mac" query item; nothing otherwise or
    // when the item is missing or has no value.
    std::optional<QString> mac() const;
    // For an Xtream playlist, (user name, password) from the first "username" and "password"
    // query items, each empty when missing; nothing for other types.
    std::optional<std::pair<QString, QString>> xtcCredentials() const;

    bool operator==(const Playlist& other) const = default;
};

size_t qHash(const Playlist& playlist, size_t seed = 0) noexcept;

} // namespace M3U

template <>
struct std::hash<M3U::Playlist> {
    size_t operator()(const M3U::Playlist& playlist) const noexcept { return M3U::qHash(playlist); }
};
