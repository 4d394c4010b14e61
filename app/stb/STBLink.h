#pragma once

#include "platform/json/Decoding.h"

#include <QJsonObject>
#include <QString>

namespace STB {

// The reply of "create_link": `cmd` holds the playable URL as its last blank-separated part.
struct Link {
    QString id;
    QString cmd;

    static Link decode(const platform::json::Value& value)
    {
        const platform::json::Object object(value);
        return Link{object.decode<QString>(u"id"), object.decode<QString>(u"cmd")};
    }
    QJsonObject toJsonObject() const { return {{QStringLiteral("id"), id}, {QStringLiteral("cmd"), cmd}}; }

    friend bool operator==(const Link&, const Link&) = default;
};

} // namespace STB
