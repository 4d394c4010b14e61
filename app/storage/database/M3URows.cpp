#include "app/storage/database/M3URows.h"

#include "app/model/AttributeKeys.h"
#include "app/storage/database/StoredTextMap.h"
#include "platform/sql/RecordCoding.h"

#include <QAnyStringView>
#include <QStringList>
#include <QUtf8StringView>

namespace M3URows {

namespace {
QString qualified(const QString& table, const QStringList& columns)
{
    QStringList list;
    for (const auto& column : columns)
        list << platform::sql::RecordCoding::quoted(table) + QLatin1Char('.') + platform::sql::RecordCoding::quoted(column);
    return list.join(QLatin1Char(','));
}
} // namespace

const QString& channelColumns()
{
    static const QString columns = qualified(M3U::Channel::tableName(), M3U::Channel::columnNames());
    return columns;
}

const QString& playlistColumns()
{
    static const QString columns = qualified(M3U::Playlist::tableName(), M3U::Playlist::columnNames());
    return columns;
}

const QString& joinedColumns()
{
    static const QString columns = channelColumns() + QLatin1Char(',') + playlistColumns();
    return columns;
}

namespace {
// Date columns handed over already read: the records' own reader parses date texts with
// QDateTime::fromString, which costs more than the rest of a row. A text that is no date stays
// as it is, for the record to reject.
QVariantMap withDates(QVariantMap row, std::initializer_list<const char*> columns)
{
    for (const char* column : columns) {
        auto it = row.find(QLatin1String(column));
        if (it == row.end() || it->typeId() != QMetaType::QString)
            continue;
        if (auto date = platform::sql::RecordCoding::decodeDate(it->toString()))
            *it = *date;
    }
    return row;
}
} // namespace

namespace {
using StorageClass = platform::sql::Row::StorageClass;

// The rows of channelColumns(), in its order, read column by column straight from the
// statement: no map of column names per row, no QJsonDocument per map. It answers nothing for
// anything it is not sure of (a value of an unexpected kind, a map not in the stored form), and
// the record's own decoder then decides, with its errors.
std::optional<M3U::Channel> decodeStoredChannel(const platform::sql::Row& row)
{
    enum { id, index, title, duration, urlString, attributes, group, httpAttributes, pIndex, datePlayed, playlistId, count };
    if (row.columnCount() != count)
        return std::nullopt;
    StorageClass kinds[count];
    for (int column = 0; column < count; ++column)
        kinds[column] = row.storageClassAt(column);
    const auto isNull = [&](int column) { return kinds[column] == StorageClass::Null; };
    const auto isOptional = [&](int column, StorageClass kind) { return kinds[column] == kind || isNull(column); };
    const auto text = [&](int column) { return QString::fromUtf8(row.utf8At(column)); };
    if (!isOptional(id, StorageClass::Integer) || kinds[index] != StorageClass::Integer || kinds[title] != StorageClass::Text
        || !(kinds[duration] == StorageClass::Real || kinds[duration] == StorageClass::Integer) || kinds[urlString] != StorageClass::Text
        || kinds[attributes] != StorageClass::Text || !isOptional(group, StorageClass::Text) || kinds[httpAttributes] != StorageClass::Text
        || kinds[pIndex] != StorageClass::Integer || !isOptional(datePlayed, StorageClass::Text)
        || !isOptional(playlistId, StorageClass::Integer))
        return std::nullopt;

    M3U::Channel channel;
    auto attributeMap = StoredTextMap::fromUtf8(row.utf8At(attributes));
    auto httpAttributeMap = StoredTextMap::fromUtf8(row.utf8At(httpAttributes));
    if (!attributeMap || !httpAttributeMap)
        return std::nullopt;
    if (!isNull(datePlayed)) {
        auto date = platform::sql::RecordCoding::decodeDate(text(datePlayed));
        if (!date)
            return std::nullopt;
        channel.datePlayed = date->toUTC();
    }
    if (!isNull(id))
        channel.id = row.int64At(id);
    channel.index = int(row.int64At(index));
    channel.title = text(title);
    channel.duration = row.doubleAt(duration);
    channel.urlString = text(urlString);
    if (!isNull(group)) {
        // The group is the "group-title" attribute when stored: share that text.
        const QByteArrayView groupBytes = row.utf8At(group);
        const QString* groupTitle = attributeMap->lookup(M3U::AttributeKey::groupTitle);
        if (groupTitle && QAnyStringView::equal(QUtf8StringView(groupBytes), *groupTitle))
            channel.group = *groupTitle;
        else
            channel.group = QString::fromUtf8(groupBytes);
    }
    channel.attributes = std::move(*attributeMap);
    channel.httpAttributes = std::move(*httpAttributeMap);
    channel.pIndex = int(row.int64At(pIndex));
    if (!isNull(playlistId))
        channel.playlistId = row.int64At(playlistId);
    return channel;
}
} // namespace

M3U::Channel channel(const platform::sql::Row& row)
{
    if (auto decoded = decodeStoredChannel(row))
        return std::move(*decoded);
    return M3U::Channel::fromRow(withDates(row.toVariantMap(), {"datePlayed"}));
}

M3U::Playlist playlist(const platform::sql::Row& row)
{
    return M3U::Playlist::fromRow(withDates(row.toVariantMap(), {"created", "updated"}));
}

M3U::Recent recent(const platform::sql::Row& row)
{
    const int channelCount = int(M3U::Channel::columnNames().size());
    return M3U::Recent{channel(row.slice(0, channelCount)),
                       playlist(row.slice(channelCount, row.columnCount() - channelCount))};
}

} // namespace M3URows
