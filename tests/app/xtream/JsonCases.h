#pragma once

#include "platform/json/Decoding.h"
#include "tests/support/Thrown.h"

#include <QByteArray>

#include <optional>

namespace xtreamtest {

using platform::json::DecodingError;
using Kind = DecodingError::Kind;

// Decodes the member "v" of `{"v": <json>}` as T, as a required field of a portal reply.
template <typename T>
T decodeField(const char* json)
{
    const auto document = platform::json::Document::parse(QByteArray("{\"v\":") + json + "}");
    return platform::json::Object(document.root(platform::json::KeyDecoding::ConvertFromSnakeCase)).decode<T>(u"v");
}

// Decodes a whole reply as T with the snake-case key rule.
template <typename T>
T decodeReply(const QByteArray& json)
{
    return platform::json::decode<T>(json, platform::json::KeyDecoding::ConvertFromSnakeCase);
}

// The kind of the error that `decodeIt` throws, or none when it succeeds.
template <typename F>
std::optional<Kind> errorKind(F&& decodeIt)
{
    const auto error = testsupport::thrown<DecodingError>(std::forward<F>(decodeIt));
    return error ? std::optional(error->kind()) : std::nullopt;
}

} // namespace xtreamtest
