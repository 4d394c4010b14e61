#pragma once

#include "app/model/M3UGroup.h"
#include "app/model/M3URefreshFrequency.h"
#include "app/model/TextMap.h"

#include <QJsonObject>

#include <optional>

namespace M3U {

// Per-source settings and bookkeeping, stored as JSON inside the playlist row.
struct PlaylistConfiguration {
    qint64 size = -1;                 // bytes of the last download or decode; -1 until one
    int numOfChannels = 0;            // channels written at the last save
    int rated = 0;
    std::optional<QString> etag;      // ETag of the last download, sent back as "If-None-Match"
    TextMap extm3uAttributes;         // "#EXTM3U" header attributes ("x-tvg-url")
    std::optional<RefreshFrequency> refreshFrequency; // absent: the global setting applies
    std::optional<QString> userAgent;
    bool shouldShowChannelThumbnail = true;
    QList<Group> groups;              // in first-appearance order

    bool operator==(const PlaylistConfiguration& other) const = default;

    // Absent optionals are left out (never null).
    QJsonObject toJson() const;
    // Nothing when a required key ("size", "numOfChannels", "rated", "extm3uAttributes",
    // "shouldShowChannelThumbnail", "groups") is missing or mistyped, or the frequency has no
    // case; "etag", "refreshFrequency" and "userAgent" may be missing or null.
    static std::optional<PlaylistConfiguration> fromJson(const QJsonObject& object);
};

size_t qHash(const PlaylistConfiguration& configuration, size_t seed = 0) noexcept;

} // namespace M3U
