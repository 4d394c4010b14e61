#include "platform/json/DynamicNumber.h"

#include "platform/json/NumberText.h"

#include <QHashFunctions>

namespace platform::json {

qint64 DynamicNumber::intValue() const
{
    if (isNumber())
        return std::get<qint64>(value_);
    return platform::json::NumberText::readDecimalInteger(std::get<QString>(value_)).value_or(0);
}

QString DynamicNumber::stringValue() const
{
    if (isNumber())
        return QString::number(std::get<qint64>(value_));
    return std::get<QString>(value_);
}

DynamicNumber DynamicNumber::decode(const Value& value)
{
    // Only a value of another kind moves on to the second form; null keeps the first form's
    // error (value not found).
    if (value.type() == Value::Type::String || value.isNull())
        return DynamicNumber(value.toString());
    return DynamicNumber(value.toInteger());
}

size_t DynamicNumber::hash(size_t seed) const noexcept
{
    const auto& value = *this;
    seed = qHashMulti(seed, value.value_.index());
    if (value.isNumber())
        return ::qHash(std::get<qint64>(value.value_), seed);
    return ::qHash(std::get<QString>(value.value_), seed);
}

} // namespace platform::json
