#include "platform/sql/RecordCoding.h"

#include "platform/sql/Database.h"

namespace platform::sql::RecordCoding {

QString quoted(const QString& identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString multiRowInsertSql(const QString& insertHead, int columns, int rows)
{
    QString tuple = QStringLiteral("(?");
    tuple += QStringLiteral(",?").repeated(columns - 1);
    tuple += QLatin1Char(')');
    QString sql = insertHead + QStringLiteral(" VALUES ");
    sql.reserve(sql.size() + qsizetype(rows) * (tuple.size() + 1));
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            sql += QLatin1Char(',');
        sql += tuple;
    }
    return sql;
}

bool save(Database& db, const QString& table, const std::vector<Column>& columns, std::optional<qint64>& id)
{
    if (id && update(db, table, columns, *id))
        return false;
    id = insert(db, table, columns, id);
    return true;
}

qint64 insert(Database& db, const QString& table, const std::vector<Column>& columns, std::optional<qint64> id)
{
    QString names = QStringLiteral("\"id\"");
    QString marks = QStringLiteral("?");
    std::vector<Value> values;
    values.reserve(columns.size() + 1);
    values.emplace_back(id);
    for (const auto& [name, value] : columns) {
        names += QLatin1Char(',') + quoted(name);
        marks += QStringLiteral(",?");
        values.push_back(value);
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(table), names, marks), values);
    return db.lastInsertRowId();
}

bool update(Database& db, const QString& table, const std::vector<Column>& columns, qint64 id)
{
    if (columns.empty())
        return db.fetchOne<bool>(QStringLiteral("SELECT 1 FROM %1 WHERE \"id\" = ?").arg(quoted(table)), {id},
                                 [](const Row&) { return true; }).has_value();
    QString assignments;
    std::vector<Value> values;
    values.reserve(columns.size() + 1);
    for (const auto& [name, value] : columns) {
        if (!assignments.isEmpty())
            assignments += QLatin1Char(',');
        assignments += quoted(name) + QStringLiteral("=?");
        values.push_back(value);
    }
    values.emplace_back(id);
    db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE \"id\" = ?").arg(quoted(table), assignments), values);
    return db.changes() > 0;
}

} // namespace platform::sql::RecordCoding
