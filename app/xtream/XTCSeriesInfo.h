#pragma once

#include "app/xtream/DynamicEpisodes.h"
#include "app/xtream/XTCEpisode.h"

#include "platform/json/DynamicDouble.h"
#include "platform/json/DynamicNumber.h"
#include "platform/json/DynamicPath.h"

#include <QList>

#include <optional>

namespace XTC {

using platform::json::DynamicDouble;
using platform::json::DynamicNumber;
using platform::json::DynamicPath;

// One season entry of a series; it names a season but does not key the episodes.
struct Season {
    std::optional<qint64> id;
    QString name;
    DynamicNumber episodeCount;
    qint64 seasonNumber = 0;
    std::optional<QString> overview;
    std::optional<QString> airDate;
    std::optional<QString> cover;
    std::optional<QString> coverBig;

    static Season decode(const platform::json::Value& value);
    bool operator==(const Season& other) const = default;
};

// The reply of "get_series_info": the series' details, its seasons and its episodes.
struct SeriesInfo {
    struct Info {
        QString name;
        std::optional<QString> cover;
        std::optional<QString> plot;
        std::optional<QString> cast;
        std::optional<QString> director;
        std::optional<QString> genre;
        std::optional<QString> releaseDate;
        std::optional<QString> lastModified;
        std::optional<DynamicDouble> rating;
        std::optional<DynamicDouble> rating5Based;
        std::optional<DynamicPath> backdropPath;
        std::optional<QString> youtubeTrailer;
        std::optional<QString> episodeRunTime; // text here, unlike a film's
        QString categoryId;

        static Info decode(const platform::json::Value& value);
        bool operator==(const Info& other) const = default;
    };

    Info info;
    QList<Season> seasons;
    DynamicEpisodes episodes; // the key must be present; null gives the null case

    static SeriesInfo decode(const platform::json::Value& value);
    bool operator==(const SeriesInfo& other) const = default;
};

size_t qHash(const Season& season, size_t seed = 0) noexcept;
size_t qHash(const SeriesInfo::Info& info, size_t seed = 0) noexcept;
size_t qHash(const SeriesInfo& seriesInfo, size_t seed = 0) noexcept;

} // namespace XTC
