/*
 * Maps stream types to their raw texts and back through one shared table, so both directions
 * agree. Decoding adds a fallback to `unknown` for a text the table lacks.
 */
#include "app/xtream/XTCStreamType.h"

#include <array>
#include <utility>

namespace XTC {

namespace {
// Two texts differ from their enumerators: channel is "created_live" and radio is "radio_streams".
// Raise the size only together with a new row, since a spare slot would be {live, empty text} and
// make an empty text decode as live.
constexpr std::array<std::pair<StreamType, QStringView>, 6> rawValues{{
    {StreamType::live, u"live"},
    {StreamType::movie, u"movie"},
    {StreamType::channel, u"created_live"},
    {StreamType::radio, u"radio_streams"},
    {StreamType::series, u"series"},
    {StreamType::unknown, u"unknown"},
}};
} // namespace

QString rawValue(StreamType type)
{
    for (const auto& [candidate, raw] : rawValues)
        if (candidate == type)
            return raw.toString();
    // Reached when the value has no row in the table, such as an integer cast to StreamType.
    return QStringLiteral("unknown");
}

std::optional<StreamType> streamTypeFromRawValue(QStringView raw)
{
    for (const auto& [type, text] : rawValues)
        if (text == raw)
            return type;
    return std::nullopt;
}

StreamType decodeStreamType(const platform::json::Value& value)
{
    // "movie" gives movie, while "Movie" finds no row and becomes unknown.
    return streamTypeFromRawValue(value.toString()).value_or(StreamType::unknown);
}

} // namespace XTC
