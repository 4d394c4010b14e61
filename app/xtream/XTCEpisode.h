#pragma once

#include "app/xtream/XTCAudio.h"
#include "app/xtream/XTCVideo.h"

#include "platform/json/DynamicArray.h"
#include "platform/json/DynamicDouble.h"
#include "platform/json/DynamicNumber.h"

#include <QUrl>

#include <optional>

namespace XTC {

using platform::json::DynamicArray;
using platform::json::DynamicDouble;
using platform::json::DynamicNumber;

struct Credential;

// One episode of a series; `id` is text and names the stream.
struct Episode {
    // Every detail may be missing; the object itself must be there.
    struct Info {
        std::optional<QString> name;
        std::optional<QString> plot;
        std::optional<QString> movieImage;
        std::optional<DynamicDouble> rating;
        std::optional<QString> duration;
        std::optional<DynamicNumber> durationSecs;
        std::optional<QString> releasedate;
        std::optional<qint64> bitrate;
        std::optional<DynamicArray<Video>> video;
        std::optional<DynamicArray<Audio>> audio;

        static Info decode(const platform::json::Value& value);
        bool operator==(const Info& other) const = default;
    };

    QString id;
    QString title;
    Info info;
    std::optional<DynamicNumber> episodeNum;
    std::optional<qint64> season;
    std::optional<QString> added;
    std::optional<QString> customSid;
    std::optional<QString> directSource;
    std::optional<QString> containerExtension;

    static Episode decode(const platform::json::Value& value);

    // The server address with "series", the user name, the password and the episode id as path
    // segments, then ".containerExtension" when there is one (an empty one adds nothing).
    QUrl url(const Credential& credential) const;

    bool operator==(const Episode& other) const = default;
};

size_t qHash(const Episode::Info& info, size_t seed = 0) noexcept;
size_t qHash(const Episode& episode, size_t seed = 0) noexcept;

} // namespace XTC
