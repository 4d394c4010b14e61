#pragma once

#include "platform/json/Value.h"

#include <QJsonValue>
#include <QString>

#include <variant>

namespace platform::json {

// A number that portals send either as text or as a whole number. It keeps the form that
// arrived: the text "7" and the number 7 are different values (though intValue gives 7 for both).
class DynamicNumber {
public:
    DynamicNumber() : value_(QString()) {}
    static DynamicNumber string(QString text) { return DynamicNumber(std::move(text)); }
    static DynamicNumber number(qint64 number) { return DynamicNumber(number); }

    bool isString() const { return value_.index() == 0; }
    bool isNumber() const { return value_.index() == 1; }

    // The number; for text, the text read as a decimal integer ("+"/"-" and digits only,
    // within range), else 0.
    qint64 intValue() const;
    // The text; for a number, its decimal text.
    QString stringValue() const;

    // A JSON string first; after a type mismatch, an integral number (whose error then stands).
    static DynamicNumber decode(const platform::json::Value& value);
    // Always a JSON string.
    QJsonValue toJson() const { return stringValue(); }

    bool operator==(const DynamicNumber& other) const = default;
    size_t hash(size_t seed) const noexcept;

private:
    explicit DynamicNumber(QString text) : value_(std::move(text)) {}
    explicit DynamicNumber(qint64 number) : value_(number) {}
    std::variant<QString, qint64> value_;
};

inline size_t qHash(const DynamicNumber& value, size_t seed = 0) noexcept
{
    return value.hash(seed);
}

} // namespace platform::json
