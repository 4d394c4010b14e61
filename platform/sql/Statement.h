#pragma once

#include "platform/sql/Row.h"
#include "platform/sql/TableSet.h"
#include "platform/sql/Value.h"

#include <QString>

#include <vector>

struct sqlite3_stmt;

namespace platform::sql {

class Database;

// A prepared statement of one connection. Parameters are always bound, never spliced into SQL.
// It knows which tables it reads and writes (learnt from the authorizer while it was prepared),
// which is what observation and change tracking rely on.
class Statement {
public:
    Statement(Database& db, sqlite3_stmt* handle, QString sql, TableSet reads, TableSet writes);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Resets the statement and binds `values` to parameters 1...n.
    Statement& bind(const std::vector<Value>& values);
    void bind(int index, const Value& value); // 1-based
    // Typed binds for bulk writes, without a Value per column. The text is UTF-8; the statement
    // keeps a reference to it while it is bound, so SQLite need not copy it.
    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, const QByteArray& utf8);
    void reset();

    // Steps once: true when a row is available, false when done. Throws DatabaseError.
    bool step();
    Row row() const;
    // Steps until done.
    void run();

    int columnCount() const;
    const QString& sql() const { return sql_; }
    const TableSet& readTables() const { return reads_; }
    const TableSet& writtenTables() const { return writes_; }

private:
    Database& db_;
    sqlite3_stmt* handle_;
    QString sql_;
    TableSet reads_;
    TableSet writes_;
    bool started_ = false;
    std::vector<QByteArray> boundTexts_;
};

} // namespace platform::sql
