#pragma once

#include "platform/json/Decoding.h"
#include "platform/json/DynamicNumber.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace STB {

using platform::json::DynamicNumber;

// A genre of live television ("itv"), or a category of films or series ("vod", "series").
struct Genre {
    DynamicNumber id;
    QString title;
    std::optional<QString> alias;
    std::optional<bool> activeSub;
    std::optional<QString> modified;
    std::optional<qint64> censored; // plain integers: digits sent as text fail the list
    std::optional<qint64> number;

    static Genre decode(const platform::json::Value& value);
    QJsonObject toJsonObject() const;

    friend bool operator==(const Genre&, const Genre&) = default;
};

size_t qHash(const Genre& genre, size_t seed = 0);

} // namespace STB
