#pragma once

#include "app/model/M3UChannel.h"
#include "app/stb/STBGenre.h"

#include "platform/json/Decoding.h"
#include "platform/json/DynamicNumber.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace STB {

using platform::json::DynamicNumber;

// One live channel of a portal's "get_all_channels" reply.
struct Channel {
    DynamicNumber id;
    std::optional<DynamicNumber> tvGenreId; // the "itv" genre the channel belongs to
    QString name;
    QString cmd; // a player word, a blank and the stream address
    std::optional<QString> logo;
    std::optional<DynamicNumber> number; // the channel's number on the portal

    static Channel decode(const platform::json::Value& value);
    QJsonObject toJsonObject() const;

    // The stream address text: what follows the last blank of `cmd`.
    QString cmdURLString() const;
    // `logo` as a URL; none when absent or it does not parse.
    std::optional<QUrl> logoURL() const;

    // The playlist channel: none without a `number`; "group-title" from the first genre whose id
    // equals tvGenreId (same kind, same value), "tvg-logo" from a logo that parses.
    std::optional<M3U::Channel> channel(const QList<Genre>& genres) const;
    // The same with the genres indexed once for a whole channel list (see genreTitles).
    using GenreTitles = QHash<DynamicNumber, QString>;
    std::optional<M3U::Channel> channel(const GenreTitles& titles) const;
    // The title of the first genre of each id.
    static GenreTitles genreTitles(const QList<Genre>& genres);

    friend bool operator==(const Channel&, const Channel&) = default;
};

size_t qHash(const Channel& channel, size_t seed = 0);

} // namespace STB
