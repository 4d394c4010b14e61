/*
 * Holds the description of one audio stream as a plain value that can be decoded, compared and
 * hashed. Nearly all fields are optional, because a missing key is recorded as absent and not
 * replaced by a default.
 */
#pragma once

#include "platform/json/DynamicDouble.h"

#include <QMap>
#include <QString>

#include <optional>

namespace XTC {

using platform::json::DynamicDouble;

// One audio stream of a film or an episode, as a prober describes it. Unlike a video stream,
// its `disposition` is required.
struct Audio {
    // The zeros here matter only for a default-constructed record; decoding assigns both fields.
    qint64 index = 0;
    qint64 channels = 0;
    std::optional<DynamicDouble> duration;
    std::optional<QString> codecName;
    std::optional<QString> codecLongName;
    std::optional<QString> profile;
    std::optional<QString> codecType;
    std::optional<QString> codecTimeBase;
    std::optional<QString> codecTagString;
    std::optional<QString> codecTag;
    std::optional<QString> sampleFmt;
    std::optional<QString> sampleRate;
    std::optional<QString> channelLayout;
    std::optional<qint64> bitsPerSample;
    std::optional<QString> rFrameRate;
    std::optional<QString> avgFrameRate;
    std::optional<QString> timeBase;
    std::optional<qint64> startPts;
    std::optional<QString> startTime;
    std::optional<qint64> durationTs;
    std::optional<QString> bitRate;
    std::optional<QString> maxBitRate;
    std::optional<QString> nbFrames;
    // Not optional, so an empty map means that an empty object was sent, or that the record was
    // never decoded.
    QMap<QString, qint64> disposition;
    std::optional<QMap<QString, QString>> tags;

    static Audio decode(const platform::json::Value& value);
    // Compares field by field, so an absent text and a present but empty one make two records
    // unequal.
    bool operator==(const Audio& other) const = default;
};

size_t qHash(const Audio& audio, size_t seed = 0) noexcept;

} // namespace XTC
