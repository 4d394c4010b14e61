#pragma once

#include <QString>

#include <optional>

namespace platform::text {

// The text, or the fallback when it is empty.
inline QString ifEmpty(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

// The text when present and not empty, else the fallback.
inline QString ifEmpty(const std::optional<QString>& text, const QString& fallback)
{
    return text && !text->isEmpty() ? *text : fallback;
}

// True when absent or empty.
template <typename Collection>
bool isNilOrEmpty(const std::optional<Collection>& value)
{
    return !value || value->empty();
}

} // namespace platform::text
