/*
 * Holds the account profile and its JSON coding in both directions. decode reads the required keys
 * and leaves absent optional ones empty, and toJsonObject omits those again, so absence survives a
 * round trip. STBClient.h only forward-declares the type, so code that awaits Client::profile()
 * needs this header for the complete one.
 */
#pragma once

#include "platform/json/Decoding.h"
#include "platform/json/DynamicNumber.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace STB {

using platform::json::DynamicNumber;

// The account's profile as "get_profile" reports it.
struct Profile {
    DynamicNumber id;
    DynamicNumber name;
    QString password;
    std::optional<QString> stbType;
    // The defaults of status and authAccess show only in a Profile built without decode, which
    // requires both keys.
    qint64 status = 0;
    bool authAccess = false;
    std::optional<QString> defaultTimezone;
    std::optional<QString> stbNtpServer;

    static Profile decode(const platform::json::Value& value)
    {
        const platform::json::Object object(value);
        Profile profile;
        profile.id = object.decode<DynamicNumber>(u"id");
        profile.name = object.decode<DynamicNumber>(u"name");
        profile.password = object.decode<QString>(u"password");
        profile.stbType = object.decodeIfPresent<QString>(u"stbType");
        // Read as a whole number, so it must arrive as a JSON integer, unlike id and name, which
        // go through DynamicNumber.
        profile.status = object.wholeNumber(u"status");
        profile.authAccess = object.decode<bool>(u"authAccess");
        profile.defaultTimezone = object.decodeIfPresent<QString>(u"defaultTimezone");
        profile.stbNtpServer = object.decodeIfPresent<QString>(u"stbNtpServer");
        return profile;
    }

    QJsonObject toJsonObject() const
    {
        // Required fields are written even when they are empty, zero or false, because decode
        // expects their keys.
        QJsonObject object{{QStringLiteral("id"), id.toJson()},
                           {QStringLiteral("name"), name.toJson()},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("authAccess"), authAccess}};
        if (stbType)
            object.insert(QStringLiteral("stbType"), *stbType);
        if (defaultTimezone)
            object.insert(QStringLiteral("defaultTimezone"), *defaultTimezone);
        if (stbNtpServer)
            object.insert(QStringLiteral("stbNtpServer"), *stbNtpServer);
        return object;
    }

    friend bool operator==(const Profile&, const Profile&) = default;
};

} // namespace STB
