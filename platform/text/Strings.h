#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace platform::text {

// The application's translation of a text whose English form is its key (the key itself when
// there is none); the comment is for translators.
inline QString localized(const char* key, const char* comment = nullptr)
{
    return QCoreApplication::translate("Mirelo", key, comment);
}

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

// The value of one hexadecimal digit, either case; -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace platform::text
