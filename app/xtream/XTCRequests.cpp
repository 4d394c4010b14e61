/*
 * Carries request fields from their JSON form to query items, by way of a name-to-text map that
 * mergeKeepingNew can combine with another.
 */
#include "app/xtream/XTCRequests.h"

namespace XTC {

Parameters stringDictionary(const QJsonObject& encoded)
{
    Parameters parameters;
    for (auto it = encoded.begin(); it != encoded.end(); ++it) {
        // One member that is not text discards everything read so far: {"category_id":"5","n":2}
        // gives an empty map.
        if (!it.value().isString())
            return {};
        parameters.insert(it.key(), it.value().toString());
    }
    return parameters;
}

platform::net::QueryEncoder::QueryItems queryItems(const Parameters& parameters)
{
    platform::net::QueryEncoder::QueryItems items;
    items.reserve(parameters.size());
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        items.append({it.key(), it.value()});
    return items;
}

void mergeKeepingNew(Parameters& target, const Parameters& incoming)
{
    for (auto it = incoming.cbegin(); it != incoming.cend(); ++it)
        target.insert(it.key(), it.value());
}

} // namespace XTC
