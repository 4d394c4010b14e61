#include "app/model/M3UChannel.h"

#include "app/model/AttributeKeys.h"

#include <QHashFunctions>

namespace M3U {

std::optional<QString> Channel::httpReferrer() const
{
    return httpAttribute(AttributeKey::httpReferrer);
}

std::optional<QString> Channel::httpUserAgent() const
{
    return httpAttribute(AttributeKey::httpUserAgent);
}

size_t qHash(const Channel& channel, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, channel.id.has_value());
    if (channel.id)
        seed = combine(seed, *channel.id);
    seed = combine(seed, channel.urlString);
    seed = combine(seed, channel.playlistId.has_value());
    if (channel.playlistId)
        seed = combine(seed, *channel.playlistId);
    return seed;
}

} // namespace M3U
