#pragma once

#include "platform/sql/Value.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace platform::sql {

class Database;

// One column of a record row: its name and its coded value.
using Column = std::pair<QString, Value>;

// The generic save of a record row, shared by every database of the application. The stored
// forms of its fields are StoredDate's and StoredJson's.
namespace RecordCoding {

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
