/*
 * Builds portal accounts from user input, stored playlists, subscription records or JSON, and
 * turns them back into a playlist URL or JSON. An account made by the main constructor gets its
 * title from titleFor, while decode fills a default-constructed one field by field and keeps the
 * title as stored.
 */
#include "app/stb/STBPortal.h"

#include "app/model/M3UPlaylist.h"
#include "app/stb/STBProtocol.h"

#include "platform/net/QueryEncoder.h"

#include "platform/json/Decoding.h"

#include <QHash>

namespace STB {

namespace {

// Falls back from the given title to the host, then to the whole encoded address.
QString titleFor(const QUrl& address, const std::optional<QString>& title)
{
    if (title && !title->isEmpty())
        return *title;
    if (!address.host().isEmpty())
        return address.host();
    return address.toString(QUrl::FullyEncoded);
}

} // namespace

Portal::Portal(QUrl address, QString macAddress, std::optional<QString> givenTitle, qint64 channelCount)
    : addressURL(std::move(address)), mac(std::move(macAddress)), channels(channelCount)
{
    // Reads addressURL, which the initialiser list has already filled; the moved-from address
    // parameter must not be used here.
    title = titleFor(addressURL, givenTitle);
}

std::optional<Portal> Portal::fromPlaylist(const M3U::Playlist& playlist)
{
    const std::optional<QString> macValue = playlist.mac();
    if (!macValue)
        return std::nullopt;
    if (!playlist.url.isValid())
        return std::nullopt;
    // The MAC was read from the playlist above, so dropping the query here loses nothing the
    // account keeps.
    const QUrl address = playlist.url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!address.isValid() || address.isEmpty())
        return std::nullopt;
    return Portal(address, *macValue, playlist.title, 0);
}

std::optional<Portal> Portal::fromSubscription(const std::optional<QUrl>& address, const std::optional<QString>& macValue,
                                               const std::optional<QString>& givenTitle)
{
    // Only presence is checked: an empty title falls back to the host, but an empty address or MAC
    // is taken as it is.
    if (!address || !macValue)
        return std::nullopt;
    return Portal(*address, *macValue, givenTitle, 0);
}

QUrl Portal::playlistURL() const
{
    return platform::net::QueryEncoder::appendingQueryItem(addressURL, QString(Protocol::playlistMacItem), mac);
}

// Looks at characters, not at the format: "abc" and an empty text pass, while a carriage return, a
// line feed or U+2028 fails.
bool Portal::isValidMac(const QString& mac)
{
    for (const QChar c : mac) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

Portal Portal::decode(const platform::json::Value& value)
{
    const platform::json::Object object(value);
    Portal portal;
    const QString address = object.decode<QString>(u"addressURL");
    // Strict mode rejects malformed text that Qt's default tolerant mode would try to correct, and
    // the failure is reported against the addressURL key.
    portal.addressURL = QUrl(address, QUrl::StrictMode);
    if (!portal.addressURL.isValid())
        object.required(u"addressURL").fail(platform::json::DecodingError::Kind::DataCorrupted,
                                             QStringLiteral("not a URL"));
    portal.mac = object.decode<QString>(u"mac");
    portal.title = object.decode<QString>(u"title");
    portal.channels = object.decode<qint64>(u"channels");
    return portal;
}

QJsonObject Portal::toJsonObject() const
{
    return {{QStringLiteral("addressURL"), addressURL.toString(QUrl::FullyEncoded)},
            {QStringLiteral("mac"), mac},
            {QStringLiteral("title"), title},
            {QStringLiteral("channels"), channels}};
}

size_t qHash(const Portal& portal, size_t seed)
{
    // Covers the four fields that the defaulted equality compares, so equal portals hash alike.
    return qHashMulti(seed, portal.addressURL, portal.mac, portal.title, portal.channels);
}

} // namespace STB
