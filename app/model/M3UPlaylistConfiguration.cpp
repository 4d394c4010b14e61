#include "app/model/M3UPlaylistConfiguration.h"

#include <QHashFunctions>
#include <QJsonArray>

#include <cmath>

namespace M3U {

namespace Key {
static const QString size = QStringLiteral("size");
static const QString numOfChannels = QStringLiteral("numOfChannels");
static const QString rated = QStringLiteral("rated");
static const QString etag = QStringLiteral("etag");
static const QString extm3uAttributes = QStringLiteral("extm3uAttributes");
static const QString refreshFrequency = QStringLiteral("refreshFrequency");
static const QString userAgent = QStringLiteral("userAgent");
static const QString shouldShowChannelThumbnail = QStringLiteral("shouldShowChannelThumbnail");
static const QString groups = QStringLiteral("groups");
} // namespace Key

QJsonObject PlaylistConfiguration::toJson() const
{
    QJsonArray groupArray;
    for (const Group& group : groups)
        groupArray.append(group.toJson());
    QJsonObject object{
        {Key::size, size},
        {Key::numOfChannels, numOfChannels},
        {Key::rated, rated},
        {Key::extm3uAttributes, extm3uAttributes.toJsonObject()},
        {Key::shouldShowChannelThumbnail, shouldShowChannelThumbnail},
        {Key::groups, groupArray},
    };
    if (etag)
        object.insert(Key::etag, *etag);
    if (refreshFrequency)
        object.insert(Key::refreshFrequency, rawValue(*refreshFrequency));
    if (userAgent)
        object.insert(Key::userAgent, *userAgent);
    return object;
}

static std::optional<qint64> integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != std::trunc(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

// Missing and null are both "absent"; any other kind than text fails.
static bool optionalText(const QJsonObject& object, const QString& key, std::optional<QString>& out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

std::optional<PlaylistConfiguration> PlaylistConfiguration::fromJson(const QJsonObject& object)
{
    PlaylistConfiguration configuration;
    const auto size = integerValue(object.value(Key::size));
    const auto numOfChannels = integerValue(object.value(Key::numOfChannels));
    const auto rated = integerValue(object.value(Key::rated));
    const QJsonValue attributes = object.value(Key::extm3uAttributes);
    const QJsonValue thumbnails = object.value(Key::shouldShowChannelThumbnail);
    const QJsonValue groups = object.value(Key::groups);
    if (!size || !numOfChannels || !rated || !attributes.isObject() || !thumbnails.isBool() || !groups.isArray())
        return std::nullopt;
    configuration.size = *size;
    configuration.numOfChannels = int(*numOfChannels);
    configuration.rated = int(*rated);
    auto extm3u = TextMap::fromJsonObject(attributes.toObject());
    if (!extm3u)
        return std::nullopt;
    configuration.extm3uAttributes = std::move(*extm3u);
    configuration.shouldShowChannelThumbnail = thumbnails.toBool();
    for (const QJsonValue& element : groups.toArray()) {
        auto group = element.isObject() ? Group::fromJson(element.toObject()) : std::nullopt;
        if (!group)
            return std::nullopt;
        configuration.groups.append(std::move(*group));
    }
    if (!optionalText(object, Key::etag, configuration.etag) || !optionalText(object, Key::userAgent, configuration.userAgent))
        return std::nullopt;
    const QJsonValue frequency = object.value(Key::refreshFrequency);
    if (!frequency.isUndefined() && !frequency.isNull()) {
        if (!frequency.isDouble())
            return std::nullopt;
        configuration.refreshFrequency = refreshFrequencyFromRawValue(frequency.toDouble());
        if (!configuration.refreshFrequency)
            return std::nullopt;
    }
    return configuration;
}

template <typename T>
static size_t combineOptional(size_t seed, const std::optional<T>& value)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, value.has_value());
    if (value)
        seed = combine(seed, *value);
    return seed;
}

size_t qHash(const PlaylistConfiguration& configuration, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, configuration.size);
    seed = combine(seed, configuration.numOfChannels);
    seed = combine(seed, configuration.rated);
    seed = combineOptional(seed, configuration.etag);
    seed = combine(seed, configuration.extm3uAttributes);
    seed = combine(seed, configuration.refreshFrequency.has_value());
    if (configuration.refreshFrequency)
        seed = combine(seed, rawValue(*configuration.refreshFrequency));
    seed = combineOptional(seed, configuration.userAgent);
    seed = combine(seed, configuration.shouldShowChannelThumbnail);
    seed = combine(seed, configuration.groups.size());
    for (const Group& group : configuration.groups)
        seed = combine(seed, group);
    return seed;
}

} // namespace M3U
