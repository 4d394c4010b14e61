#pragma once

#include "platform/json/Value.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace M3U {
struct Playlist;
}

namespace STB {

// The account of one set-top-box portal source: where it is, the MAC it presents, its title.
struct Portal {
    QUrl addressURL;
    QString mac; // exactly as entered: case and separators are the user's
    QString title;
    qint64 channels = 0;

    Portal() = default;
    // A title that is absent or empty becomes the address's host, or without one its text.
    Portal(QUrl address, QString macAddress, std::optional<QString> title = std::nullopt, qint64 channelCount = 0);

    // The account of a stored playlist of type "stb": its URL without query and fragment, the
    // value of its first "mac" item. None for other types, or when there is no "mac" value.
    static std::optional<Portal> fromPlaylist(const M3U::Playlist& playlist);
    // From a synchronised subscription record: address and MAC required, title optional.
    static std::optional<Portal> fromSubscription(const std::optional<QUrl>& address,
                                                  const std::optional<QString>& mac,
                                                  const std::optional<QString>& title);

    // The URL a portal source is stored under: the address with the query item "mac" appended.
    QUrl playlistURL() const;

    // A MAC travels in the "Cookie" header, so a control character in it could forge headers.
    // The form that takes the MAC checks this, and the client checks again before sending.
    static bool isValidMac(const QString& mac);

    // JSON coding under the field names; every key is required when decoding.
    static Portal decode(const platform::json::Value& value);
    QJsonObject toJsonObject() const;

    friend bool operator==(const Portal&, const Portal&) = default;
};

size_t qHash(const Portal& portal, size_t seed = 0);

} // namespace STB
