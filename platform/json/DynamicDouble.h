#pragma once

#include "platform/json/Value.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace platform::json {

// A decimal number that portals send either as a JSON number or as text; the form that arrived
// is kept (the number 7 and the text "7" are different values).
class DynamicDouble {
public:
    DynamicDouble() : value_(0.0) {}
    static DynamicDouble number(double number) { return DynamicDouble(number); }
    static DynamicDouble string(QString text) { return DynamicDouble(std::move(text)); }

    bool isDouble() const { return value_.index() == 0; }
    bool isString() const { return value_.index() == 1; }

    // The number, or the text read in the C locale when the whole text is a finite number;
    // none otherwise (NaN and infinity are no value).
    std::optional<double> value() const;
    // value(), or 0 when there is none.
    double doubleValue() const { return value().value_or(0.0); }
    // The text; for a number, the shortest text that reads back as the same number, with at
    // least one digit after the point ("7.0", "7.25").
    QString stringValue() const;

    // A JSON number first; after a type mismatch, a JSON string (whose error then stands).
    static DynamicDouble decode(const platform::json::Value& value);
    // Always a JSON string (stringValue()).
    QJsonValue toJson() const { return stringValue(); }

    // Same form and equal payload; numbers compare numerically (0 == -0, NaN equals nothing).
    bool operator==(const DynamicDouble& other) const = default;
    size_t hash(size_t seed) const noexcept;

private:
    explicit DynamicDouble(double number) : value_(number) {}
    explicit DynamicDouble(QString text) : value_(std::move(text)) {}
    std::variant<double, QString> value_;
};

inline size_t qHash(const DynamicDouble& value, size_t seed = 0) noexcept
{
    return value.hash(seed);
}

} // namespace platform::json
