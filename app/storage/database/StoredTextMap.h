#pragma once

#include "app/model/TextMap.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The stored form of a map column (a compact JSON object of texts, keys sorted, "/" written
// "\/") straight to and from UTF-8, for the channel rows that are written and read by the
// hundred thousand: no QString of the whole text, no QJsonDocument.
namespace StoredTextMap {

// The same bytes as TextMap::toJsonText() in UTF-8.
QByteArray toUtf8(const M3U::TextMap& map);

// The map of a text in exactly the form toUtf8() writes (any escape JSON allows in the texts).
// Nothing for anything else, valid JSON included (spaces, keys out of order or twice, other
// values): the caller then takes the general decoder, which also gives the error.
std::optional<M3U::TextMap> fromUtf8(QByteArrayView text);

} // namespace StoredTextMap
