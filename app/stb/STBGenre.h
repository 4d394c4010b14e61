#pragma once

#include "app/xtream/DynamicNumber.h"

#include "platform/json/Decoding.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace STB {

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
