#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// The user's sources as the subscription store keeps them. One record type stands for the three
// kinds (M3U, Xtream, portal); the fields of the other kinds stay empty.
struct Subscription {
    enum class Kind { m3u, xtc, stb };

    std::optional<qint64> id; // the record's identity; set once saved
    Kind kind = Kind::m3u;
    std::optional<QString> title;
    qint32 color = 0; // 0xRRGGBB; 0 when the user chose none
    std::optional<QDateTime> dateAdded;
    bool shared = false;
    std::optional<QString> deviceName;
    std::optional<QString> deviceModel;
    std::optional<QUuid> deviceIdentifier;

    // M3U: the playlist address (or a local file's URL), and whether the store keeps the file's
    // bytes. The bytes can be as large as the file: they are read only where they are used
    // (Persistence::attachment), never with the list.
    std::optional<QUrl> url;
    bool hasAttachment = false;
    // Xtream
    std::optional<QUrl> serverURL;
    std::optional<QString> username;
    std::optional<QString> password;
    // Portal
    std::optional<QUrl> addressURL;
    std::optional<QString> mac;

    // The address under which the playlist manager stores this source's playlist: the M3U url;
    // the Xtream server with "username" then "password" appended; the portal with "mac"
    // appended. Nothing when a part is missing.
    std::optional<QUrl> playlistURL() const;

    friend bool operator==(const Subscription&, const Subscription&) = default;
};

// The other record family of the store, kept for the stored model; nothing reads it but its
// providers.
struct M3U8Record {
    enum class Kind { channel, favorite };

    std::optional<qint64> id;
    Kind kind = Kind::channel;
    std::optional<QString> title;
    std::optional<QString> urlString;
    qint32 order = 0;
    qint32 pIndex = 0;
    bool shared = false;
    std::optional<QDateTime> dateAdded;
    std::optional<QUuid> deviceIdentifier;
    std::optional<QMap<QString, QString>> tvgAttributes;
    std::optional<QUuid> channelId;      // channel records
    std::optional<QUrl> playlistURL;     // favourite records

    friend bool operator==(const M3U8Record&, const M3U8Record&) = default;
};

// Who this device is, as stamped on the records it creates.
struct CKDevice {
    QString name;
    QString model;
    QUuid uuid;

    // From the per-device token; nothing until that token exists or when it is no UUID text.
    static std::optional<CKDevice> current();

    friend bool operator==(const CKDevice&, const CKDevice&) = default;
};
