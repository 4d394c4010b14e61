#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace platform::sql {

// The one stored form of a JSON column: compact, keys sorted, "/" written "\/", UTF-8. Files
// written by earlier versions and by peers look like this, and comparisons of stored text rely
// on it: change nothing here. Maps of texts (attributes, profiles) have a byte-level path of
// their own, for the channel rows written and read by the hundred thousand: the same bytes,
// no QJsonDocument.
namespace StoredJson {

QByteArray format(const QJsonObject& object);
QString text(const QJsonObject& object);
// Throws DatabaseError::decoding, naming the column, when the text is no JSON object.
QJsonObject parseObject(QByteArrayView utf8, QStringView column = {});

using TextEntry = std::pair<QString, QString>;

// `entries` in key order, keys all different: the bytes format() writes for that object.
QByteArray formatTextMap(const QList<TextEntry>& entries);
// The entries in key order; nothing when the text is no JSON object whose values are all texts.
// The form formatTextMap() writes is read straight from the bytes, any other through Qt's parser.
std::optional<QList<TextEntry>> parseTextMap(QByteArrayView utf8);

} // namespace StoredJson

} // namespace platform::sql
