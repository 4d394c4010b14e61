/*
 * Writes a playlist as its title and fully encoded URL, and reads it back with both members
 * required and the URL checked by decodeUrl.
 */
#include "Castra/CastraPlaylist.h"

#include "Castra/CastraJson.h"

QJsonObject CastraPlaylist::toJson() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
}

CastraPlaylist CastraPlaylist::decode(const platform::json::Value& value)
{
    const platform::json::Object object = value.toObject();
    return {object.decode<QString>(u"title"), CastraJson::decodeUrl(object.required(u"url"))};
}
