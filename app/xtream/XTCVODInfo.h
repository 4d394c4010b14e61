#pragma once

#include "app/xtream/XTCAudio.h"
#include "app/xtream/XTCVideo.h"

#include "platform/json/DynamicArray.h"
#include "platform/json/DynamicDouble.h"
#include "platform/json/DynamicNumber.h"
#include "platform/json/DynamicPath.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace XTC {

using platform::json::DynamicArray;
using platform::json::DynamicDouble;
using platform::json::DynamicNumber;
using platform::json::DynamicPath;

// The reply of "get_vod_info": everything a portal knows about one film.
struct VODInfo {
    struct Info {
        DynamicNumber durationSecs;
        QString duration;
        // A panel that has not probed the file leaves the three out: the lists are then null,
        // as for a null value, and the bitrate is none.
        DynamicArray<Video> video;
        DynamicArray<Audio> audio;
        std::optional<qint64> bitrate;
        std::optional<QString> kinopoiskUrl;
        std::optional<DynamicNumber> tmdbId;
        std::optional<QString> name;
        std::optional<QString> genre;
        std::optional<QString> country;
        std::optional<QString> description;
        std::optional<QString> releasedate;
        std::optional<QString> director;
        std::optional<QString> actors;
        std::optional<QString> cast;
        std::optional<DynamicDouble> rating;
        std::optional<DynamicPath> backdropPath;
        std::optional<QString> oName;
        std::optional<QString> coverBig;
        std::optional<QString> movieImage;
        std::optional<DynamicNumber> episodeRunTime;
        std::optional<QString> youtubeTrailer;
        std::optional<QString> plot;
        std::optional<QString> age;
        std::optional<QString> mpaaRating;
        std::optional<qint64> ratingCountKinopoisk;

        // `genre` split at ", " (a comma alone does not split), empty parts dropped.
        QStringList genres() const;
        // The trailer's watch address, or none (see XTC::trailerURL).
        std::optional<QUrl> trailerURL() const;

        static Info decode(const platform::json::Value& value);
        bool operator==(const Info& other) const = default;
    };

    struct MovieData {
        qint64 streamId = 0;
        QString name;
        QString added;
        QString categoryId;
        QString containerExtension;
        std::optional<QString> customSid;
        std::optional<QString> directSource;

        static MovieData decode(const platform::json::Value& value);
        bool operator==(const MovieData& other) const = default;
    };

    Info info;
    MovieData movieData;

    static VODInfo decode(const platform::json::Value& value);
    bool operator==(const VODInfo& other) const = default;
};

size_t qHash(const VODInfo::Info& info, size_t seed = 0) noexcept;
size_t qHash(const VODInfo::MovieData& movieData, size_t seed = 0) noexcept;
size_t qHash(const VODInfo& vodInfo, size_t seed = 0) noexcept;

} // namespace XTC
