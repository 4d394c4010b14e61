#pragma once

#include "platform/sql/Value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace platform::sql {

class Database;

// One column of a record row: its name and its coded value.
using Column = std::pair<QString, Value>;

// The stored forms of record fields, shared by every database of the application, and the
// generic save of a record row. Stored files depend on these forms: change none of them.
namespace RecordCoding {

// "yyyy-MM-dd HH:mm:ss.SSS" in UTC, whatever the zone of `date`.
QString encodeDate(const QDateTime& date);
// The date forms SQLite itself writes ("yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.SSS]]", with a space
// or "T"), read as UTC; nothing for any other text.
std::optional<QDateTime> decodeDate(const QString& text);
QDateTime dateFromUnixSeconds(double seconds);

// A date nested inside a JSON column: milliseconds since 1970.
double encodeJsonDate(const QDateTime& date);

// Compact JSON with sorted keys and "/" written as "\/", the form stored map and configuration
// columns have always had. Non-finite numbers cannot be written: the caller must not pass them.
QString encodeJson(const QJsonObject& object);
QString encodeStringMap(const QMap<QString, QString>& map);

// Throw DatabaseError::decoding when the text is no JSON object (of texts, for the map).
QJsonObject decodeJsonObject(const QString& text, const QString& column = {});
QMap<QString, QString> decodeStringMap(const QString& text, const QString& column = {});

// "name" with inner quotes doubled: every statement quotes table and column names, since some
// of ours ("order", "index", "group") are keywords.
QString quoted(const QString& identifier);

// `insertHead` ("INSERT INTO … (columns)") followed by " VALUES " and `rows` tuples of `columns`
// parameters: several rows to a statement pay SQLite's per-statement work once.
QString multiRowInsertSql(const QString& insertHead, int columns, int rows);

// The save of a record: when `id` holds a value and a row has it, every given column of that
// row is updated; otherwise a row is inserted (under `id` when it has one) and `id` is set to
// the new row id. `columns` excludes the primary key "id". Returns true when it inserted.
bool save(Database& db, const QString& table, const std::vector<Column>& columns, std::optional<qint64>& id);
// Inserts a row (with `id` when it has one) and returns the new row id.
qint64 insert(Database& db, const QString& table, const std::vector<Column>& columns, std::optional<qint64> id);
// Updates every given column of the row with that id; false when no row has it.
bool update(Database& db, const QString& table, const std::vector<Column>& columns, qint64 id);

} // namespace RecordCoding

} // namespace platform::sql
