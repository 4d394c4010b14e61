#pragma once

#include "platform/json/Value.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace M3U {
struct Playlist;
}

namespace XTC {

// The account of one Xtream source. It travels inside a stored playlist of type "xtc" whose
// url is playlistURL(): the server address with "username" and "password" query items.
struct Credential {
    QUrl serverURL;   // made from a playlist: without query and fragment
    QString username;
    QString password;
    QString title;    // never empty when made through make()
    qint64 channels = 0;

    // Never fails. The title is the given one when not empty (untrimmed), else the server's
    // host, else the server address's full text.
    static Credential make(const std::optional<QString>& title, QUrl serverURL, QString username, QString password,
                           qint64 channels = 0);
    // The account of a stored playlist of type "xtc": the url without query and fragment, the
    // first "username" and "password" items (empty when missing) and the playlist's title.
    // Nothing for another type or a url that does not rebuild without its query.
    static std::optional<Credential> fromPlaylist(const M3U::Playlist& playlist);
    // The account of a synchronised subscription record: nothing unless all four are present.
    static std::optional<Credential> fromSubscription(const std::optional<QString>& title,
                                                      const std::optional<QUrl>& serverURL,
                                                      const std::optional<QString>& username,
                                                      const std::optional<QString>& password);

    // The server address with "username" and then "password" appended as query items, each
    // encoded by the one query encoder: the text under which the playlist is stored and found.
    QUrl playlistURL() const;

    // JSON form: "serverURL", "username", "password", "title", "channels", all required.
    QJsonObject toJson() const;
    static Credential decode(const platform::json::Value& value);

    bool operator==(const Credential& other) const = default;
};

size_t qHash(const Credential& credential, size_t seed = 0) noexcept;

} // namespace XTC
