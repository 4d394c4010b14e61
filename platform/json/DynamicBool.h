#pragma once

#include "platform/json/Value.h"

#include <QJsonValue>

#include <variant>

namespace platform::json {

// A flag that portals send either as a JSON boolean or as an integer (1 for true), the integer
// also as its digits in text ("1").
class DynamicBool {
public:
    DynamicBool() : value_(false) {}
    static DynamicBool boolean(bool flag) { return DynamicBool(flag); }
    static DynamicBool binaryInt(qint64 number) { return DynamicBool(number); }

    bool isBool() const { return value_.index() == 0; }
    bool isBinaryInt() const { return value_.index() == 1; }

    // The flag; for an integer, true exactly when it is 1.
    bool boolValue() const;

    // A JSON boolean first; after a type mismatch, a whole number (Value::toWholeNumber, whose
    // error then stands).
    static DynamicBool decode(const platform::json::Value& value);
    // Always a JSON boolean (boolValue()).
    QJsonValue toJson() const { return boolValue(); }

    bool operator==(const DynamicBool& other) const = default;
    size_t hash(size_t seed) const noexcept;

private:
    explicit DynamicBool(bool flag) : value_(flag) {}
    explicit DynamicBool(qint64 number) : value_(number) {}
    std::variant<bool, qint64> value_;
};

inline size_t qHash(const DynamicBool& value, size_t seed = 0) noexcept
{
    return value.hash(seed);
}

} // namespace platform::json
