/*
 * Declares the plain value type for one video stream, with its JSON decoder, equality and hash.
 * Fields without std::optional are the ones a decoded stream must have; the rest tell "not
 * reported" apart from a reported zero or empty text.
 */
#pragma once

#include "platform/json/DynamicDouble.h"

#include <QMap>
#include <QString>

#include <optional>

namespace XTC {

using platform::json::DynamicDouble;

// One video stream of a film or an episode, as a prober describes it. Numeric-looking texts
// (frame rates, time bases, bit rates) stay text; the keys of `disposition` and `tags` stay as sent.
struct Video {
    qint64 index = 0;
    std::optional<DynamicDouble> duration;
    // The zeros appear in a default-constructed Video; decode overwrites index, width and height
    // or fails.
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QString> codecName;
    std::optional<QString> codecLongName;
    std::optional<QString> profile;
    std::optional<QString> codecType;
    std::optional<QString> codecTimeBase;
    std::optional<QString> codecTagString;
    std::optional<QString> codecTag;
    std::optional<qint64> codedWidth;
    std::optional<qint64> codedHeight;
    // An engaged 0 and a disengaged value mean different things, so test has_value() before
    // falling back to a default.
    std::optional<qint64> hasBFrames;
    std::optional<QString> sampleAspectRatio;
    std::optional<QString> displayAspectRatio;
    std::optional<QString> pixFmt;
    std::optional<qint64> level;
    std::optional<QString> colorRange;
    std::optional<QString> colorSpace;
    std::optional<QString> colorTransfer;
    std::optional<QString> colorPrimaries;
    std::optional<QString> chromaLocation;
    std::optional<qint64> refs;
    std::optional<QString> isAvc;
    std::optional<QString> nalLengthSize;
    // Text keeps a fraction such as 30000/1001 exact, which a double could not; a caller that
    // needs a number must divide it and handle a zero denominator.
    std::optional<QString> rFrameRate;
    std::optional<QString> avgFrameRate;
    std::optional<QString> timeBase;
    std::optional<qint64> startPts;
    std::optional<QString> startTime;
    std::optional<qint64> durationTs;
    std::optional<QString> bitRate;
    std::optional<QString> bitsPerRawSample;
    std::optional<QString> nbFrames;
    std::optional<QMap<QString, qint64>> disposition;
    std::optional<QMap<QString, QString>> tags;

    static Video decode(const platform::json::Value& value);
    // Compares every field, so two descriptions of the same stream are unequal if only one of them
    // carries tags.
    bool operator==(const Video& other) const = default;
};

size_t qHash(const Video& video, size_t seed = 0) noexcept;

} // namespace XTC
