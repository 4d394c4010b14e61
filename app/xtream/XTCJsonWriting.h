#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace XTC::detail {

// Writes an optional field only when it holds a value (an absent field is left out, never null).
template <typename T>
void insertIfPresent(QJsonObject& object, const QString& key, const std::optional<T>& value)
{
    if (!value)
        return;
    if constexpr (requires { value->toJson(); })
        object.insert(key, value->toJson());
    else
        object.insert(key, QJsonValue(*value));
}

} // namespace XTC::detail
