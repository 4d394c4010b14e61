/*
 * Reads a series' episodes from either of two JSON shapes and presents both as one map from season
 * key to episodes. Decoding settles which alternative `value_` holds, and the map view and the
 * hash then branch on that index.
 */
#include "app/xtream/DynamicEpisodes.h"

#include "app/xtream/XTCHashing.h"
#include "platform/json/Decoding.h"
#include "platform/json/ListFirstDecoding.h"

QMap<QString, DynamicEpisodes::Season> DynamicEpisodes::dictionary() const
{
    switch (value_.index()) {
    case 0: {
        QMap<QString, Season> map;
        // Lists whose first episodes say season 1, 2 and 2 give the keys "1" and "2", the third
        // list replacing the second.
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
    return platform::json::decodeListFirst<QList<Season>, DynamicEpisodes>(
        value, [](QList<Season> seasons) { return array(std::move(seasons)); },
        [&] { return dictionary(value.decode<QMap<QString, Season>>()); });
}

size_t DynamicEpisodes::hash(size_t seed) const noexcept
{
    // The index goes into the seed, so an empty list and an empty object, which compare unequal,
    // start from different seeds.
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
