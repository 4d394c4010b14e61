#pragma once

#include "platform/json/Decoding.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// The JSON form both ends of the send-to-TV link write and read.
namespace CastraJson {

// Compact JSON with "/" written "\/", as the companion's own writer does.
QByteArray encode(const QJsonObject& object);

template <typename T>
QByteArray encode(const T& record)
{
    return encode(record.toJson());
}

// Throws platform::json::DecodingError.
template <typename T>
T decode(QByteArray bytes)
{
    return platform::json::decode<T>(std::move(bytes));
}

// The one reading of URL texts on this link, both ways: a text the peer could not read as a
// URL is never sent, and one it sends makes its record unreadable.
std::optional<QUrl> url(const QString& text);
// A URL-typed member: a string holding a URL, else DataCorrupted.
QUrl decodeUrl(const platform::json::Value& value);

} // namespace CastraJson
