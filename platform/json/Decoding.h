#pragma once

#include "platform/json/Value.h"

#include <QByteArray>

namespace platform::json {

template <>
struct Decoding<QString> {
    static QString decode(const Value& value) { return value.toString(); }
};
template <>
struct Decoding<qint64> {
    static qint64 decode(const Value& value) { return value.toInteger(); }
};
template <>
struct Decoding<double> {
    static double decode(const Value& value) { return value.toDouble(); }
};
template <>
struct Decoding<bool> {
    static bool decode(const Value& value) { return value.toBool(); }
};
template <typename T>
struct Decoding<QList<T>> {
    static QList<T> decode(const Value& value) { return value.toArray().template decodeList<T>(); }
};
// Free maps keep their member names exactly as sent.
template <typename T>
struct Decoding<QMap<QString, T>> {
    static QMap<QString, T> decode(const Value& value)
    {
        QMap<QString, T> map;
        for (const auto& entry : value.toObject().entries())
            map.insert(entry.key, entry.value.template decode<T>());
        return map;
    }
};
template <typename T>
struct Decoding<QHash<QString, T>> {
    static QHash<QString, T> decode(const Value& value)
    {
        QHash<QString, T> map;
        for (const auto& entry : value.toObject().entries())
            map.insert(entry.key, entry.value.template decode<T>());
        return map;
    }
};

// Parses `bytes` and decodes the whole document as T. Throws DecodingError.
template <typename T>
T decode(QByteArray bytes, KeyDecoding keys = KeyDecoding::UseKeys)
{
    const Document document = Document::parse(std::move(bytes));
    return document.root(keys).template decode<T>();
}

} // namespace platform::json
