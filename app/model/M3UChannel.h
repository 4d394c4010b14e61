#pragma once

#include "app/model/TextMap.h"

#include <QDateTime>

#include <optional>

namespace M3U {

// One playable entry of a playlist, and one row of the "channel" table (M3URows codes it).
struct Channel {
    std::optional<qint64> id;       // row id; absent until stored
    int index = 0;                  // position in the playlist, from 0
    QString title;
    double duration = 0;            // seconds, as the "#EXTINF" line gave it
    QString urlString;              // one link, or several joined by "#" (see Channel::Link)
    TextMap attributes;             // "#EXTINF" attributes: "tvg-id", "tvg-logo", "group-title", ...
    std::optional<QString> group;   // filled from "group-title" when stored
    TextMap httpAttributes;         // "http-referrer", "http-user-agent"
    int pIndex = 0;                 // 0 ordinary, >= 1 favourite position, -1 recently deleted
    std::optional<QDateTime> datePlayed;
    std::optional<qint64> playlistId;

    struct Link;

    std::optional<QString> httpAttribute(QStringView key) const { return httpAttributes.find(key); }
    std::optional<QString> httpReferrer() const;
    std::optional<QString> httpUserAgent() const;

    bool operator==(const Channel& other) const = default;
};

// Hashing feeds only the identity: id, urlString and playlistId. Equal channels hash alike, and a
// channel keeps its hash when its title, favourite position or play date change.
size_t qHash(const Channel& channel, size_t seed = 0) noexcept;

} // namespace M3U

// Every member moves by a plain memory copy, so a growing channel list reallocates in place
// instead of moving channels one by one.
Q_DECLARE_TYPEINFO(M3U::Channel, Q_RELOCATABLE_TYPE);

template <>
struct std::hash<M3U::Channel> {
    size_t operator()(const M3U::Channel& channel) const noexcept { return M3U::qHash(channel); }
};
