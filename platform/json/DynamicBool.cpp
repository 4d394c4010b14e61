#include "platform/json/DynamicBool.h"

#include <QHashFunctions>

namespace platform::json {

bool DynamicBool::boolValue() const
{
    if (isBool())
        return std::get<bool>(value_);
    return std::get<qint64>(value_) == 1;
}

DynamicBool DynamicBool::decode(const Value& value)
{
    if (value.type() == Value::Type::Bool || value.isNull())
        return DynamicBool(value.toBool());
    return DynamicBool(value.toWholeNumber());
}

size_t DynamicBool::hash(size_t seed) const noexcept
{
    const auto& value = *this;
    seed = qHashMulti(seed, value.value_.index());
    if (value.isBool())
        return ::qHash(std::get<bool>(value.value_), seed);
    return ::qHash(std::get<qint64>(value.value_), seed);
}

} // namespace platform::json
