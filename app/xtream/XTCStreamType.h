#pragma once

#include "platform/json/Value.h"

#include <QString>

#include <optional>

namespace XTC {

// The kind of an Xtream stream, sent as its raw text.
enum class StreamType { live, movie, channel, radio, series, unknown };

QString rawValue(StreamType type);
// Exact, case-sensitive match of the six raw values; nothing otherwise.
std::optional<StreamType> streamTypeFromRawValue(QStringView raw);
// A JSON string; a text that is none of the raw values gives `unknown`. Anything but a string
// fails (TypeMismatch, or ValueNotFound for null).
StreamType decodeStreamType(const platform::json::Value& value);

// A stream type hashes as its raw text.
inline size_t qHash(StreamType type, size_t seed = 0) noexcept
{
    return qHash(rawValue(type), seed);
}

} // namespace XTC

template <>
struct platform::json::Decoding<XTC::StreamType> {
    static XTC::StreamType decode(const Value& value) { return XTC::decodeStreamType(value); }
};
