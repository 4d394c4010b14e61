#pragma once

#include "app/model/AttributeKeys.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include <optional>

// The playlist records tests build, one way: a channel as a playlist line gives it and a
// playlist as the user adds it. Tests adjust the fields their case is about.
namespace testsupport {

// Title and link, duration -1 (a live stream), and "group-title" when a group is given.
inline M3U::Channel makeChannel(const QString& title, const QString& url, const std::optional<QString>& group = std::nullopt)
{
    M3U::Channel channel;
    channel.title = title;
    channel.urlString = url;
    channel.duration = -1;
    if (group)
        channel.attributes.insert(M3U::AttributeKey::groupTitle.toString(), *group);
    return channel;
}

// A channel with every stored field set to a value worth a round trip: a non-ASCII title, two
// "#"-joined links, attributes, HTTP attributes, a favourite position and a play date with
// milliseconds.
inline M3U::Channel richChannel()
{
    M3U::Channel channel;
    channel.index = 3;
    channel.title = QStringLiteral("News «24»");
    channel.duration = -1;
    channel.urlString = QStringLiteral("http://host/a.m3u8#HD@http://host/b.m3u8");
    channel.attributes = {{"tvg-id", "news.de"}, {"group-title", "News"}, {"tvg-logo", "http://logo/x.png"}};
    channel.group = QStringLiteral("News");
    channel.httpAttributes = {{"http-referrer", "http://ref/"}};
    channel.pIndex = 2;
    channel.datePlayed = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), QTimeZone::utc());
    return channel;
}

// An M3U playlist created at `created` (updated now, as a new playlist is).
inline M3U::Playlist makePlaylist(const QUrl& url, const QDateTime& created, int order = 1, const std::optional<QString>& title = std::nullopt,
                                  qint64 color = 0, bool isShared = false)
{
    return M3U::Playlist::make(M3U::PlaylistType::m3u, url, title, order, created, color, isShared);
}

} // namespace testsupport
