#pragma once

#include "platform/json/DynamicDouble.h"
#include "platform/json/DynamicPath.h"

#include <QJsonObject>
#include <QUrl>

#include <optional>

namespace XTC {

using platform::json::DynamicDouble;
using platform::json::DynamicPath;

// One entry of an account's series list; the seasons and episodes come with SeriesInfo.
struct Serie {
    qint64 num = 0;
    QString name;
    qint64 seriesId = 0;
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
    std::optional<QString> episodeRunTime;
    std::optional<QString> categoryId;

    static Serie decode(const platform::json::Value& value);
    QJsonObject toJson() const;

    // The trailer's watch address, or none (see XTC::trailerURL).
    std::optional<QUrl> trailerURL() const;

    bool operator==(const Serie& other) const = default;
};

size_t qHash(const Serie& serie, size_t seed = 0) noexcept;

} // namespace XTC
