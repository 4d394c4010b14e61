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

M3U::Channel channel(const platform::sql::Row& row)
{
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
