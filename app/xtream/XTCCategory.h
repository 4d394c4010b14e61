#pragma once

#include "platform/json/Value.h"

#include <QJsonObject>
#include <QString>

namespace XTC {

// One category of a live, film or series catalogue.
struct Category {
    QString categoryId;
    QString categoryName;
    qint64 parentId = 0;

    static Category decode(const platform::json::Value& value);
    QJsonObject toJson() const;

    bool operator==(const Category& other) const = default;
};

size_t qHash(const Category& category, size_t seed = 0) noexcept;

} // namespace XTC
