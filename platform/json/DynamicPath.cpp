#include "platform/json/DynamicPath.h"

#include "platform/json/Decoding.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace platform::json {

QStringList DynamicPath::paths() const
{
    switch (value_.index()) {
    case 0:
        return std::get<QStringList>(value_);
    case 1:
        return {std::get<QString>(value_)};
    default:
        return {};
    }
}

DynamicPath DynamicPath::decode(const Value& value)
{
    try {
        return strings(value.decode<QList<QString>>());
    } catch (const DecodingError& error) {
        if (error.kind() != DecodingError::Kind::TypeMismatch)
            return null();
    }
    return string(value.toString());
}

QJsonValue DynamicPath::toJson() const
{
    return QJsonArray::fromStringList(paths());
}

size_t DynamicPath::hash(size_t seed) const noexcept
{
    const auto& value = *this;
    seed = qHashMulti(seed, value.value_.index());
    switch (value.value_.index()) {
    case 0:
        return qHashRange(std::get<QStringList>(value.value_).begin(), std::get<QStringList>(value.value_).end(), seed);
    case 1:
        return ::qHash(std::get<QString>(value.value_), seed);
    default:
        return seed;
    }
}

} // namespace platform::json
