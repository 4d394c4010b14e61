#include "app/storage/M3URows.h"

#include "platform/sql/RecordCoding.h"

#include <QStringList>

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

M3U::Channel channel(const platform::sql::Row& row)
{
    return M3U::Channel::fromRow(row.toVariantMap());
}

M3U::Playlist playlist(const platform::sql::Row& row)
{
    return M3U::Playlist::fromRow(row.toVariantMap());
}

M3U::Recent recent(const platform::sql::Row& row)
{
    const int channelCount = int(M3U::Channel::columnNames().size());
    return M3U::Recent{channel(row.slice(0, channelCount)),
                       playlist(row.slice(channelCount, row.columnCount() - channelCount))};
}

} // namespace M3URows
