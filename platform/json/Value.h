#pragma once

#include "platform/json/DecodingError.h"
#include "platform/json/Document.h"
#include "platform/json/KeyDecoding.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::json {

class Array;
class Object;

// How a type is read from a JSON value. Records provide `static T decode(const Value&)`;
// the basic types and the containers below are specialised in Decoding.h.
template <typename T, typename = void>
struct Decoding {
    static T decode(const Value& value) { return T::decode(value); }
};

// One value of a parsed document, as a typed decoder sees it. The strict readers accept
// exactly one JSON kind and throw DecodingError otherwise: TypeMismatch for another kind,
// ValueNotFound for null, DataCorrupted for a number that does not fit.
class Value {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Value(const detail::DocumentData* data, std::uint32_t index, KeyDecoding keys)
        : data_(data), index_(index), keys_(keys)
    {
    }

    Type type() const;
    bool isNull() const { return node().kind() == detail::Node::Null; }
    KeyDecoding keyDecoding() const { return keys_; }

    QString toString() const;
    qint64 toInteger() const; // an integral number within the signed 64-bit range (7.0 counts)
    // Portals send whole numbers and 0/1 flags in either JSON form, one server as a number, the
    // next as text. A whole number: toInteger, or a text of decimal digits (an optional sign,
    // nothing else) within the range; any other text keeps toInteger's error.
    qint64 toWholeNumber() const;
    // A text: toString, or an integral number written as its decimal digits; any other number
    // keeps toString's error.
    QString toNumberText() const;
    double toDouble() const;  // any number within the floating-point range
    bool toBool() const;
    Object toObject() const;
    Array toArray() const;

    template <typename T>
    T decode() const
    {
        return Decoding<T>::decode(*this);
    }

    // The same value read with other key rules (e.g. a record inside a reply read without them).
    Value withKeyDecoding(KeyDecoding keys) const { return Value(data_, index_, keys); }
    // A copy in Qt's JSON classes, for the rare caller that needs a free-form value.
    QJsonValue toJsonValue() const;

    // Where this value sits, as wire keys and list positions ("info.video[2].width").
    QString codingPath() const;
    [[noreturn]] void fail(DecodingError::Kind kind, const QString& detail) const;
    [[noreturn]] void failTypeMismatch(const char* expected) const;

private:
    friend class Object;
    friend class Array;
    const detail::Node& node() const { return data_->tape[index_]; }
    std::string_view rawString() const;
    double readDouble() const; // a Number node's value; infinite beyond the range
    void requireKind(detail::Node::Kind kind, const char* expected) const;

    const detail::DocumentData* data_;
    std::uint32_t index_;
    KeyDecoding keys_;
};

// An object decoded as a record: members are found by field name, through the key rule of
// the value it came from. The first member whose converted name matches wins.
class Object {
public:
    explicit Object(const Value& value);

    int size() const;
    bool contains(QStringView field) const;
    // The member, or KeyNotFound.
    Value required(QStringView field) const;
    // The member, or none when it is missing or null.
    std::optional<Value> optional(QStringView field) const;

    // A required field: KeyNotFound when missing, and the type's own errors (a null gives
    // ValueNotFound through the strict readers).
    template <typename T>
    T decode(QStringView field) const
    {
        return required(field).template decode<T>();
    }
    // An optional field: none when missing or null, else it must decode.
    template <typename T>
    std::optional<T> decodeIfPresent(QStringView field) const
    {
        if (auto member = optional(field))
            return member->template decode<T>();
        return std::nullopt;
    }
    // Fields that hold a whole number or a 0/1 flag, read in either JSON form (see
    // Value::toWholeNumber and Value::toNumberText).
    qint64 wholeNumber(QStringView field) const { return required(field).toWholeNumber(); }
    std::optional<qint64> wholeNumberIfPresent(QStringView field) const;
    QString numberText(QStringView field) const { return required(field).toNumberText(); }
    std::optional<QString> numberTextIfPresent(QStringView field) const;

    // Members with their names exactly as sent, in document order (for free maps).
    struct Entry {
        QString key;
        Value value;
    };
    QList<Entry> entries() const;

    const Value& value() const { return value_; }
    [[noreturn]] void failKeyNotFound(QStringView field) const;

private:
    std::optional<std::uint32_t> find(QStringView field) const;

    Value value_;
};

class Array {
public:
    explicit Array(const Value& value);

    int size() const;
    // Elements in order; each element's index is found by walking the tape once.
    template <typename F>
    void forEach(F&& visit) const
    {
        const std::uint32_t end = value_.node().a;
        for (std::uint32_t index = value_.index_ + 1; index < end; index = value_.data_->end(index))
            visit(Value(value_.data_, index, value_.keys_));
    }
    template <typename T>
    QList<T> decodeList() const
    {
        QList<T> list;
        list.reserve(size());
        forEach([&](const Value& element) { list.append(element.template decode<T>()); });
        return list;
    }

    const Value& value() const { return value_; }

private:
    Value value_;
};

// The basic types and containers. Free maps keep their member names exactly as sent.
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

} // namespace platform::json
