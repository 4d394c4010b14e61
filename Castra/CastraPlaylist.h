#pragma once

#include "platform/json/Value.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

// A playlist handed to the companion: its title and the address of its source.
struct CastraPlaylist {
    QString title;
    QUrl url;

    QJsonObject toJson() const;
    static CastraPlaylist decode(const platform::json::Value& value);
    bool operator==(const CastraPlaylist&) const = default;
};
