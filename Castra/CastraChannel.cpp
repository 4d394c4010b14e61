/*
 * Writes a channel as a JSON object and reads one back under the same member names; title and
 * urlString must be present, the other three may be missing.
 */
#include "Castra/CastraChannel.h"

#include "Castra/CastraJson.h"

QJsonObject CastraChannel::toJson() const
{
    QJsonObject object{{QStringLiteral("title"), title}, {QStringLiteral("urlString"), urlString}};
    if (tvgLogoURL)
        object.insert(QStringLiteral("tvgLogoURL"), tvgLogoURL->toString(QUrl::FullyEncoded));
    if (userAgent)
        object.insert(QStringLiteral("userAgent"), *userAgent);
    if (referrer)
        object.insert(QStringLiteral("referrer"), *referrer);
    return object;
}

CastraChannel CastraChannel::decode(const platform::json::Value& value)
{
    const platform::json::Object object = value.toObject();
    CastraChannel channel;
    channel.title = object.decode<QString>(u"title");
    channel.urlString = object.decode<QString>(u"urlString");
    // A logo that is present but does not read as a URL makes decodeUrl throw, so the whole record
    // fails rather than losing its logo.
    if (auto logo = object.optional(u"tvgLogoURL"))
        channel.tvgLogoURL = CastraJson::decodeUrl(*logo);
    channel.userAgent = object.decodeIfPresent<QString>(u"userAgent");
    channel.referrer = object.decodeIfPresent<QString>(u"referrer");
    return channel;
}
