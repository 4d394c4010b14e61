#pragma once

#include "platform/color/Color.h"
#include "platform/settings/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <concepts>
#include <optional>

namespace platform::settings {

// How a value kind is written to and read from the store. A read gives nothing when the key is
// missing or its object cannot be taken as the kind; the caller then falls back to its
// default. `box` makes the object of the change notification.
//
// Specialise it for a type of your own by deriving from one of the codings at the bottom:
//     template <> struct AppDefaultableValue<PiPMode> : JsonDefaultable<PiPMode, &pipToJson, &pipFromJson> {};
template <typename T>
struct AppDefaultableValue;

template <typename T>
concept Defaultable = requires(const UserDefaults& in, UserDefaults& out, const QString& key, const T& value) {
    { AppDefaultableValue<T>::read(in, key) } -> std::same_as<std::optional<T>>;
    AppDefaultableValue<T>::write(value, out, key);
    { AppDefaultableValue<T>::box(value) } -> std::same_as<QVariant>;
};

namespace detail {
// Any stored number (booleans count as 0 and 1), as the double it equals, or as the integer it is.
inline std::optional<double> storedNumberAsDouble(const std::optional<UserDefaults::Value>& object)
{
    if (!object)
        return std::nullopt;
    if (const auto* b = std::get_if<bool>(&*object))
        return *b ? 1.0 : 0.0;
    if (const auto* i = std::get_if<qint64>(&*object)) {
        const double d = double(*i);
        // Exactly representable only: 2^53 + 1 is not a double.
        if (d >= 9223372036854775808.0 || qint64(d) != *i)
            return std::nullopt;
        return d;
    }
    if (const auto* d = std::get_if<double>(&*object))
        return *d;
    return std::nullopt;
}

inline std::optional<qint64> storedNumberAsInteger(const std::optional<UserDefaults::Value>& object)
{
    if (!object)
        return std::nullopt;
    if (const auto* b = std::get_if<bool>(&*object))
        return *b ? 1 : 0;
    if (const auto* i = std::get_if<qint64>(&*object))
        return *i;
    if (const auto* d = std::get_if<double>(&*object)) {
        // 3.0 is 3; 2.5, NaN and anything beyond 64 bits are not integers.
        if (!std::isfinite(*d) || std::trunc(*d) != *d || *d < -9223372036854775808.0 || *d >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(*d);
    }
    return std::nullopt;
}

inline std::optional<QString> storedText(const std::optional<UserDefaults::Value>& object)
{
    if (!object)
        return std::nullopt;
    if (const auto* s = std::get_if<QString>(&*object))
        return *s;
    return std::nullopt;
}
} // namespace detail

template <>
struct AppDefaultableValue<bool> {
    static std::optional<bool> read(const UserDefaults& store, const QString& key)
    {
        const auto number = detail::storedNumberAsDouble(store.object(key));
        if (number == 0.0)
            return false;
        if (number == 1.0)
            return true;
        return std::nullopt;
    }
    static void write(bool value, UserDefaults& store, const QString& key) { store.set(key, value); }
    static QVariant box(bool value) { return value; }
};

template <>
struct AppDefaultableValue<qint64> {
    static std::optional<qint64> read(const UserDefaults& store, const QString& key)
    {
        return detail::storedNumberAsInteger(store.object(key));
    }
    static void write(qint64 value, UserDefaults& store, const QString& key) { store.set(key, value); }
    static QVariant box(qint64 value) { return value; }
};

template <>
struct AppDefaultableValue<double> {
    static std::optional<double> read(const UserDefaults& store, const QString& key)
    {
        return detail::storedNumberAsDouble(store.object(key));
    }
    static void write(double value, UserDefaults& store, const QString& key) { store.set(key, value); }
    static QVariant box(double value) { return value; }
};

template <>
struct AppDefaultableValue<QString> {
    static std::optional<QString> read(const UserDefaults& store, const QString& key)
    {
        return detail::storedText(store.object(key));
    }
    static void write(const QString& value, UserDefaults& store, const QString& key) { store.set(key, value); }
    static QVariant box(const QString& value) { return value; }
};

template <>
struct AppDefaultableValue<QByteArray> {
    static std::optional<QByteArray> read(const UserDefaults& store, const QString& key)
    {
        const auto object = store.object(key);
        const auto* data = object ? std::get_if<QByteArray>(&*object) : nullptr;
        return data ? std::optional<QByteArray>(*data) : std::nullopt;
    }
    static void write(const QByteArray& value, UserDefaults& store, const QString& key) { store.set(key, value); }
    static QVariant box(const QByteArray& value) { return value; }
};

// A stored URL, or a stored text taken as a file path (the store's own URL rule).
template <>
struct AppDefaultableValue<QUrl> {
    static std::optional<QUrl> read(const UserDefaults& store, const QString& key)
    {
        const auto object = store.object(key);
        if (!object)
            return std::nullopt;
        if (const auto* url = std::get_if<QUrl>(&*object))
            return *url;
        if (const auto* path = std::get_if<QString>(&*object); path && !path->isEmpty()) {
            QString expanded = *path;
            if (expanded == u'~' || expanded.startsWith(QStringLiteral("~/")))
                expanded.replace(0, 1, qEnvironmentVariable("HOME"));
            return QUrl::fromLocalFile(expanded);
        }
        return std::nullopt;
    }
    static void write(const QUrl& value, UserDefaults& store, const QString& key) { store.set(key, value); }
    static QVariant box(const QUrl& value) { return value; }
};

// Stored as the canonical upper-case text; a stored number is taken as its decimal text.
template <>
struct AppDefaultableValue<QUuid> {
    static std::optional<QUuid> read(const UserDefaults& store, const QString& key)
    {
        const auto object = store.object(key);
        if (!object)
            return std::nullopt;
        QString text;
        if (const auto* s = std::get_if<QString>(&*object))
            text = *s;
        else if (const auto* i = std::get_if<qint64>(&*object))
            text = QString::number(*i);
        else if (const auto* d = std::get_if<double>(&*object))
            text = QString::number(*d, 'g', QLocale::FloatingPointShortest);
        else
            return std::nullopt;
        // Only the 36-character form: QUuid also takes braces, which the store never writes.
        if (text.size() != 36)
            return std::nullopt;
        const QUuid uuid = QUuid::fromString(text);
        if (uuid.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
            return std::nullopt;
        return uuid;
    }
    static void write(const QUuid& value, UserDefaults& store, const QString& key)
    {
        store.set(key, value.toString(QUuid::WithoutBraces).toUpper());
    }
    static QVariant box(const QUuid& value) { return QVariant::fromValue(value); }
};

// An optional kind: no value removes the key; the read is always present, holding no value when
// the wrapped read finds nothing.
template <typename T>
struct AppDefaultableValue<std::optional<T>> {
    static std::optional<std::optional<T>> read(const UserDefaults& store, const QString& key)
    {
        return std::optional<std::optional<T>>(AppDefaultableValue<T>::read(store, key));
    }
    static void write(const std::optional<T>& value, UserDefaults& store, const QString& key)
    {
        if (value)
            AppDefaultableValue<T>::write(*value, store, key);
        else
            store.remove(key);
    }
    static QVariant box(const std::optional<T>& value)
    {
        return value ? AppDefaultableValue<T>::box(*value) : QVariant();
    }
};

// Codings for types of other owners -------------------------------------------------------

// An enumeration with an integer raw value: stored as that integer; a raw value without a case
// reads as nothing.
template <typename T, qint64 (*toRaw)(T), std::optional<T> (*fromRaw)(qint64)>
struct IntRawValueDefaultable {
    static std::optional<T> read(const UserDefaults& store, const QString& key)
    {
        const auto raw = detail::storedNumberAsInteger(store.object(key));
        return raw ? fromRaw(*raw) : std::nullopt;
    }
    static void write(const T& value, UserDefaults& store, const QString& key) { store.set(key, toRaw(value)); }
    static QVariant box(const T& value) { return QVariant::fromValue(value); }
};

// An enumeration with a text raw value: stored as that text.
template <typename T, QString (*toRaw)(T), std::optional<T> (*fromRaw)(const QString&)>
struct StringRawValueDefaultable {
    static std::optional<T> read(const UserDefaults& store, const QString& key)
    {
        const auto raw = detail::storedText(store.object(key));
        return raw ? fromRaw(*raw) : std::nullopt;
    }
    static void write(const T& value, UserDefaults& store, const QString& key) { store.set(key, toRaw(value)); }
    static QVariant box(const T& value) { return QVariant::fromValue(value); }
};

namespace detail {
// QJsonDocument holds only objects and arrays; a value is coded as a JSON fragment (10, "x").
inline QByteArray jsonFragment(const QJsonValue& value)
{
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

inline std::optional<QJsonValue> parseJsonFragment(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + data + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}
} // namespace detail

// A JSON-coded type: stored as the data of its JSON coding; a stored object that is not data or
// does not decode reads as nothing.
template <typename T, QJsonValue (*toJson)(const T&), std::optional<T> (*fromJson)(const QJsonValue&)>
struct JsonDefaultable {
    static std::optional<T> read(const UserDefaults& store, const QString& key)
    {
        const auto object = store.object(key);
        const auto* data = object ? std::get_if<QByteArray>(&*object) : nullptr;
        if (!data)
            return std::nullopt;
        const auto json = detail::parseJsonFragment(*data);
        return json ? fromJson(*json) : std::nullopt;
    }
    static void write(const T& value, UserDefaults& store, const QString& key)
    {
        const QJsonValue json = toJson(value);
        if (json.isUndefined())
            return; // cannot be coded: the stored value stays
        store.set(key, detail::jsonFragment(json));
    }
    static QVariant box(const T& value) { return QVariant::fromValue(value); }
};

// A colour: stored as its 0xRRGGBB integer (alpha dropped); read back opaque.
namespace detail {
inline qint64 colorToRaw(color::Color value) { return value.hexValue(false); }
inline std::optional<color::Color> colorFromRaw(qint64 raw) { return color::Color::fromHex(raw); }
} // namespace detail

template <>
struct AppDefaultableValue<color::Color>
    : IntRawValueDefaultable<color::Color, &detail::colorToRaw, &detail::colorFromRaw> {};

} // namespace platform::settings
