#include "platform/sql/RecordCoding.h"

#include "platform/sql/Database.h"
#include "platform/sql/DatabaseError.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>

namespace platform::sql::RecordCoding {

QString encodeDate(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<QDateTime> decodeDate(const QString& text)
{
    // By hand rather than QDateTime::fromString: history and favourites decode a date per row.
    const qsizetype length = text.size();
    qsizetype at = 0;
    const auto number = [&](int digits, int& out) {
        out = 0;
        for (int i = 0; i < digits; ++i, ++at) {
            if (at >= length || !text[at].isDigit() || text[at].unicode() > '9')
                return false;
            out = out * 10 + (text[at].unicode() - '0');
        }
        return true;
    };
    const auto separator = [&](char16_t expected) { return at < length && text[at] == expected && ++at; };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    if (!number(4, year) || !separator(u'-') || !number(2, month) || !separator(u'-') || !number(2, day))
        return std::nullopt;
    if (at < length) {
        if (!(separator(u' ') || separator(u'T')) || !number(2, hour) || !separator(u':') || !number(2, minute))
            return std::nullopt;
        if (at < length && (!separator(u':') || !number(2, second)))
            return std::nullopt;
        if (at < length) {
            if (!separator(u'.') || at >= length)
                return std::nullopt;
            int scale = 100;
            for (int digits = 0; at < length; ++at, ++digits) {
                if (digits >= 9 || !text[at].isDigit() || text[at].unicode() > '9')
                    return std::nullopt;
                millis += (text[at].unicode() - '0') * scale;
                scale /= 10;
            }
        }
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

QDateTime dateFromUnixSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), QTimeZone::utc());
}

double encodeJsonDate(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch());
}

QString encodeJson(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted. A "/" can only occur inside a string in JSON, so the
    // escape cannot touch the structure.
    QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    json.replace(QLatin1Char('/'), QStringLiteral("\\/"));
    return json;
}

QString encodeStringMap(const QMap<QString, QString>& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return encodeJson(object);
}

QJsonObject decodeJsonObject(const QString& text, const QString& column)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DatabaseError::decoding(QStringLiteral("column \"%1\": not a JSON object").arg(column));
    return document.object();
}

QMap<QString, QString> decodeStringMap(const QString& text, const QString& column)
{
    const QJsonObject object = decodeJsonObject(text, column);
    QMap<QString, QString> map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            throw DatabaseError::decoding(QStringLiteral("column \"%1\": value of \"%2\" is not a text").arg(column, it.key()));
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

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
