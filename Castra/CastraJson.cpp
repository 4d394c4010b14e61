#include "Castra/CastraJson.h"

#include <QJsonDocument>

namespace CastraJson {

QByteArray encode(const QJsonObject& object)
{
    // A "/" can only stand inside a string in compact JSON, so every one of them is escaped.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).replace("/", "\\/");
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
    value.fail(platform::json::DecodingError::Kind::DataCorrupted, QStringLiteral("Invalid URL string."));
}

} // namespace CastraJson
