#include "app/model/M3UChannel.h"

#include "app/model/AttributeKeys.h"
#include "app/model/RowCoding.h"

#include <QHashFunctions>

namespace M3U {

namespace Column {
static const QString id = QStringLiteral("id");
static const QString index = QStringLiteral("index");
static const QString title = QStringLiteral("title");
static const QString duration = QStringLiteral("duration");
static const QString urlString = QStringLiteral("urlString");
static const QString attributes = QStringLiteral("attributes");
static const QString group = QStringLiteral("group");
static const QString httpAttributes = QStringLiteral("httpAttributes");
static const QString pIndex = QStringLiteral("pIndex");
static const QString datePlayed = QStringLiteral("datePlayed");
static const QString playlistId = QStringLiteral("playlistId");
} // namespace Column

std::optional<QString> Channel::httpReferrer() const
{
    return httpAttribute(AttributeKey::httpReferrer);
}

std::optional<QString> Channel::httpUserAgent() const
{
    return httpAttribute(AttributeKey::httpUserAgent);
}

const QString& Channel::tableName()
{
    static const QString name = QStringLiteral("channel");
    return name;
}

const QStringList& Channel::columnNames()
{
    static const QStringList names = {Column::id,         Column::index,  Column::title,
                                      Column::duration,   Column::urlString, Column::attributes,
                                      Column::group,      Column::httpAttributes, Column::pIndex,
                                      Column::datePlayed, Column::playlistId};
    return names;
}

template <typename T>
static QVariant optionalValue(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariantList Channel::rowValues() const
{
    return {optionalValue(id),
            QVariant(qint64(index)),
            QVariant(title),
            QVariant(duration),
            QVariant(urlString),
            QVariant(attributes.toJsonText()),
            optionalValue(group),
            QVariant(httpAttributes.toJsonText()),
            QVariant(qint64(pIndex)),
            datePlayed ? QVariant(model::dateToRowText(*datePlayed)) : QVariant(),
            optionalValue(playlistId)};
}

Channel Channel::fromRow(const QVariantMap& row)
{
    const model::RowReader reader(row, tableName());
    auto textMap = [&](const QString& column) {
        auto map = TextMap::fromJsonObject(reader.jsonObject(column));
        if (!map)
            reader.fail(column, QStringLiteral("is no JSON object of texts"));
        return *map;
    };
    Channel channel;
    channel.id = reader.optionalInteger(Column::id);
    channel.index = int(reader.integer(Column::index));
    channel.title = reader.text(Column::title);
    channel.duration = reader.real(Column::duration);
    channel.urlString = reader.text(Column::urlString);
    channel.attributes = textMap(Column::attributes);
    channel.group = reader.optionalText(Column::group);
    channel.httpAttributes = textMap(Column::httpAttributes);
    channel.pIndex = int(reader.integer(Column::pIndex));
    channel.datePlayed = reader.optionalDate(Column::datePlayed);
    channel.playlistId = reader.optionalInteger(Column::playlistId);
    return channel;
}

size_t qHash(const Channel& channel, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, channel.id.has_value());
    if (channel.id)
        seed = combine(seed, *channel.id);
    seed = combine(seed, channel.urlString);
    seed = combine(seed, channel.playlistId.has_value());
    if (channel.playlistId)
        seed = combine(seed, *channel.playlistId);
    return seed;
}

} // namespace M3U
