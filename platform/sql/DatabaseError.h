#pragma once

#include <QString>

#include <stdexcept>

struct sqlite3;

namespace platform::sql {

// A failure reported by SQLite, or by this layer when a row does not decode. The message carries
// SQLite's code and text; it never holds bound values (they can be portal passwords).
class DatabaseError : public std::runtime_error {
public:
    // The primary result code of a decoding failure, which SQLite itself never reports.
    static constexpr int DecodingFailed = -1;

    DatabaseError(int code, int extendedCode, const QString& message, const QString& sql = {});

    // The last error of `db`, with the statement that caused it when known.
    static DatabaseError fromConnection(sqlite3* db, int code, const QString& sql = {});
    static DatabaseError decoding(const QString& message);

    int code() const { return code_; }                 // primary result code (SQLITE_CONSTRAINT, ...)
    int extendedCode() const { return extendedCode_; } // e.g. SQLITE_CONSTRAINT_NOTNULL
    QString message() const { return message_; }
    QString sql() const { return sql_; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    int code_;
    int extendedCode_;
    QString message_;
    QString sql_;
};

} // namespace platform::sql
