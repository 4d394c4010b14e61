#include "platform/sql/DatabaseError.h"

#include <sqlite3.h>

namespace platform::sql {

namespace {
std::string describe(int code, int extendedCode, const QString& message, const QString& sql)
{
    QString text = code == DatabaseError::DecodingFailed
        ? QStringLiteral("Decoding error: %1").arg(message)
        : QStringLiteral("SQLite error %1: %2").arg(extendedCode).arg(message);
    if (!sql.isEmpty())
        text += QStringLiteral(" - while executing `%1`").arg(sql);
    return text.toStdString();
}
} // namespace

DatabaseError::DatabaseError(int code, int extendedCode, const QString& message, const QString& sql)
    : std::runtime_error(describe(code, extendedCode, message, sql))
    , code_(code)
    , extendedCode_(extendedCode)
    , message_(message)
    , sql_(sql)
{
}

DatabaseError DatabaseError::fromConnection(sqlite3* db, int code, const QString& sql)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return DatabaseError(code & 0xff, extended, message, sql);
}

DatabaseError DatabaseError::decoding(const QString& message)
{
    return DatabaseError(DecodingFailed, DecodingFailed, message);
}

} // namespace platform::sql
