#include "app/xtream/DynamicEpisodes.h"

#include "app/xtream/XTCHashing.h"
#include "platform/json/Decoding.h"

using platform::json::DecodingError;

QMap<QString, DynamicEpisodes::Season> DynamicEpisodes::dictionary() const
{
    switch (value_.index()) {
    case 0: {
        QMap<QString, Season> map;
        for (const Season& season : std::get<0>(value_)) {
            const qint64 number = (!season.isEmpty() && season.first().season) ? *season.first().season : 0;
            map.insert(QString::number(number), season);
        }
        return map;
    }
    case 1:
        return std::get<1>(value_);
    default:
        return {};
    }
}

DynamicEpisodes DynamicEpisodes::decode(const platform::json::Value& value)
{
    // The form is told from the value's kind first: a failed attempt at the list builds an error
    // whose coding path walks every earlier sibling, which is quadratic in long lists.
    using Type = platform::json::Value::Type;
    switch (value.type()) {
    case Type::Null:
        return null();
    case Type::Array:
        try {
            return array(value.decode<QList<Season>>());
        } catch (const DecodingError& error) {
            if (error.kind() != DecodingError::Kind::TypeMismatch)
                return null();
        }
        break;
    default:
        break;
    }
    return dictionary(value.decode<QMap<QString, Season>>());
}

size_t DynamicEpisodes::hash(size_t seed) const noexcept
{
    XTC::detail::Hasher hasher(qHashMulti(seed, value_.index()));
    switch (value_.index()) {
    case 0:
        for (const Season& season : std::get<0>(value_))
            hasher.add(season);
        break;
    case 1:
        hasher.add(std::get<1>(value_));
        break;
    default:
        break;
    }
    return hasher.result();
}
