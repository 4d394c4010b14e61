#pragma once

#include "app/xtream/XTCStreamType.h"

#include "platform/json/DynamicDouble.h"

#include <QJsonObject>
#include <QUrl>

#include <optional>

namespace XTC {

using platform::json::DynamicDouble;

struct Credential;

// One film of an account's catalogue.
struct VodStream {
    qint64 streamId = 0;
    qint64 num = 0;
    QString name;
    StreamType streamType = StreamType::movie;
    std::optional<QString> streamIcon;
    std::optional<QString> added;
    std::optional<QString> categoryId;
    std::optional<QString> customSid;
    std::optional<QString> directSource;
    std::optional<DynamicDouble> rating;
    std::optional<DynamicDouble> rating5Based;
    std::optional<QString> containerExtension;

    static VodStream decode(const platform::json::Value& value);
    QJsonObject toJson() const;

    // The server address with the stream type's raw value, the user name, the password and the
    // stream id as path segments, then ".containerExtension" when there is one.
    QUrl url(const Credential& credential) const;

    bool operator==(const VodStream& other) const = default;
};

size_t qHash(const VodStream& stream, size_t seed = 0) noexcept;

} // namespace XTC
