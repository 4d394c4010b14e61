#pragma once

#include "platform/json/Value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace XTC {

// The account as the portal reports it. Matched against these exact snake-case keys (no key
// conversion); `auth` is the only required field and the only number.
struct UserInfo {
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> message;
    qint64 auth = 0;
    std::optional<QString> status;
    std::optional<QString> expDate;
    std::optional<QString> isTrial;
    std::optional<QString> activeCons;
    std::optional<QString> createdAt;
    std::optional<QString> maxConnections;
    std::optional<QStringList> allowedOutputFormats;

    // expDate / createdAt read as seconds since 1970 (C-locale number, whole text, fractions
    // kept); none for text that is not a finite number or falls outside the date range.
    std::optional<QDateTime> expirationDate() const;
    std::optional<QDateTime> creationDate() const;

    static UserInfo decode(const platform::json::Value& value);
    // The wire keys in field order; absent fields are left out.
    QJsonObject toJson() const;
};

// The server as the portal reports it; every field is required.
struct ServerInfo {
    QString url;
    QString port;
    QString httpsPort;
    QString serverProtocol;
    QString rtmpPort;
    QString timezone;
    qint64 timestampNow = 0;
    QString timeNow;

    static ServerInfo decode(const platform::json::Value& value);
};

// The account-status reply: "player_api.php" with only "username" and "password".
struct Info {
    UserInfo userInfo;
    std::optional<ServerInfo> serverInfo; // absent or null gives none; incomplete fails the reply

    static Info decode(const platform::json::Value& value);
};

namespace InfoKey {
inline constexpr QStringView userInfo{u"user_info"};
inline constexpr QStringView serverInfo{u"server_info"};
inline constexpr QStringView username{u"username"};
inline constexpr QStringView password{u"password"};
inline constexpr QStringView message{u"message"};
inline constexpr QStringView auth{u"auth"};
inline constexpr QStringView status{u"status"};
inline constexpr QStringView expDate{u"exp_date"};
inline constexpr QStringView isTrial{u"is_trial"};
inline constexpr QStringView activeCons{u"active_cons"};
inline constexpr QStringView createdAt{u"created_at"};
inline constexpr QStringView maxConnections{u"max_connections"};
inline constexpr QStringView allowedOutputFormats{u"allowed_output_formats"};
inline constexpr QStringView url{u"url"};
inline constexpr QStringView port{u"port"};
inline constexpr QStringView httpsPort{u"https_port"};
inline constexpr QStringView serverProtocol{u"server_protocol"};
inline constexpr QStringView rtmpPort{u"rtmp_port"};
inline constexpr QStringView timezone{u"timezone"};
inline constexpr QStringView timestampNow{u"timestamp_now"};
inline constexpr QStringView timeNow{u"time_now"};
} // namespace InfoKey

} // namespace XTC
