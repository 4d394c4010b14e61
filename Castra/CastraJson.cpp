/*
 * Holds the link's shared JSON writing and its strict URL reading, where url() gives nothing for
 * an empty or malformed text and decodeUrl() turns that into a decoding error.
 */
#include "Castra/CastraJson.h"

#include "platform/sql/StoredJson.h"

namespace CastraJson {

QByteArray encode(const QJsonObject& object)
{
    // The same form as our stored JSON text.
    return platform::sql::StoredJson::format(object);
}

std::optional<QUrl> url(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QUrl decodeUrl(const platform::json::Value& value)
{
    const QString text = value.toString();
    if (auto parsed = url(text))
        return *parsed;
    // fail() does not return, so no value is needed here.
    value.fail(platform::json::DecodingError::Kind::DataCorrupted, QStringLiteral("Invalid URL string."));
}

} // namespace CastraJson
