#pragma once

#include "platform/json/Value.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// A channel handed to the companion: what it needs to open the stream as we would.
struct CastraChannel {
    QString title;
    QString urlString; // the stream address as text, never parsed
    std::optional<QUrl> tvgLogoURL;
    std::optional<QString> userAgent;
    std::optional<QString> referrer;

    // Absent fields are left out.
    QJsonObject toJson() const;
    // A missing member and a null read alike as absent.
    static CastraChannel decode(const platform::json::Value& value);
    bool operator==(const CastraChannel&) const = default;
};
