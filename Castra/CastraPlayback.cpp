/*
 * Nests the playlist's and the channel's own JSON under two members; decode needs both, so an
 * error in either fails the whole record.
 */
#include "Castra/CastraPlayback.h"

QJsonObject CastraPlayback::toJson() const
{
    return {{QStringLiteral("playlist"), playlist.toJson()}, {QStringLiteral("channel"), channel.toJson()}};
}

CastraPlayback CastraPlayback::decode(const platform::json::Value& value)
{
    const platform::json::Object object = value.toObject();
    return {object.decode<CastraPlaylist>(u"playlist"), object.decode<CastraChannel>(u"channel")};
}
