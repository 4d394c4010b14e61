#include "platform/sql/Row.h"

#include "platform/sql/DatabaseError.h"
#include "platform/sql/StoredDate.h"

#include <sqlite3.h>

namespace platform::sql {

namespace {
QString storageClassName(int type)
{
    switch (type) {
    case SQLITE_INTEGER: return QStringLiteral("INTEGER");
    case SQLITE_FLOAT: return QStringLiteral("REAL");
    case SQLITE_TEXT: return QStringLiteral("TEXT");
    case SQLITE_BLOB: return QStringLiteral("BLOB");
    default: return QStringLiteral("NULL");
    }
}

DatabaseError mismatch(QStringView name, const char* wanted, int type)
{
    return DatabaseError::decoding(QStringLiteral("column \"%1\": expected %2, found %3")
                                       .arg(name, QLatin1String(wanted), storageClassName(type)));
}
} // namespace

QString Row::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(statement_, begin_ + index));
}

int Row::indexOf(QStringView name) const
{
    for (int i = begin_; i < end_; ++i) {
        if (name.compare(QString::fromUtf8(sqlite3_column_name(statement_, i)), Qt::CaseInsensitive) == 0)
            return i - begin_;
    }
    return -1;
}

Row Row::slice(int first, int count) const
{
    const int begin = std::min(begin_ + first, end_);
    return Row(statement_, begin, std::min(begin + count, end_));
}

int Row::type(int absolute) const
{
    return sqlite3_column_type(statement_, absolute);
}

bool Row::isNull(int index) const
{
    return type(begin_ + index) == SQLITE_NULL;
}

qint64 Row::int64At(int index) const
{
    return sqlite3_column_int64(statement_, begin_ + index);
}

double Row::doubleAt(int index) const
{
    return sqlite3_column_double(statement_, begin_ + index);
}

QString Row::textAt(int index) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, begin_ + index));
    const int bytes = sqlite3_column_bytes(statement_, begin_ + index);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

QByteArrayView Row::utf8At(int index) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, begin_ + index));
    return QByteArrayView(text, text ? sqlite3_column_bytes(statement_, begin_ + index) : 0);
}

QByteArray Row::blobAt(int index) const
{
    const void* data = sqlite3_column_blob(statement_, begin_ + index);
    const int bytes = sqlite3_column_bytes(statement_, begin_ + index);
    return data ? QByteArray(static_cast<const char*>(data), bytes) : QByteArray();
}

Value Row::valueAt(int index) const
{
    switch (type(begin_ + index)) {
    case SQLITE_INTEGER: return Value(int64At(index));
    case SQLITE_FLOAT: return Value(doubleAt(index));
    case SQLITE_TEXT: return Value(textAt(index));
    case SQLITE_BLOB: return Value(blobAt(index));
    default: return Value();
    }
}

int Row::required(QStringView name) const
{
    const int index = indexOf(name);
    if (index < 0)
        throw DatabaseError::decoding(QStringLiteral("column not found: \"%1\"").arg(name));
    return index;
}

bool Row::isNull(QStringView name) const
{
    return isNull(required(name));
}

qint64 Row::int64(QStringView name) const
{
    const auto value = optionalInt64(name);
    if (!value)
        throw mismatch(name, "INTEGER", SQLITE_NULL);
    return *value;
}

std::optional<qint64> Row::optionalInt64(QStringView name) const
{
    const int index = required(name);
    const int t = type(begin_ + index);
    if (t == SQLITE_NULL)
        return std::nullopt;
    if (t == SQLITE_INTEGER)
        return int64At(index);
    if (t == SQLITE_FLOAT) {
        const double d = doubleAt(index);
        if (d == double(qint64(d)))
            return qint64(d);
    }
    throw mismatch(name, "INTEGER", t);
}

double Row::real(QStringView name) const
{
    const auto value = optionalReal(name);
    if (!value)
        throw mismatch(name, "REAL", SQLITE_NULL);
    return *value;
}

std::optional<double> Row::optionalReal(QStringView name) const
{
    const int index = required(name);
    const int t = type(begin_ + index);
    if (t == SQLITE_NULL)
        return std::nullopt;
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        return doubleAt(index);
    throw mismatch(name, "REAL", t);
}

bool Row::boolean(QStringView name) const
{
    return int64(name) != 0;
}

QString Row::text(QStringView name) const
{
    const auto value = optionalText(name);
    if (!value)
        throw mismatch(name, "TEXT", SQLITE_NULL);
    return *value;
}

std::optional<QString> Row::optionalText(QStringView name) const
{
    const int index = required(name);
    const int t = type(begin_ + index);
    if (t == SQLITE_NULL)
        return std::nullopt;
    if (t == SQLITE_TEXT || t == SQLITE_BLOB)
        return textAt(index);
    throw mismatch(name, "TEXT", t);
}

QDateTime Row::date(QStringView name) const
{
    const auto value = optionalDate(name);
    if (!value)
        throw mismatch(name, "date", SQLITE_NULL);
    return *value;
}

std::optional<QDateTime> Row::optionalDate(QStringView name) const
{
    const int index = required(name);
    const int t = type(begin_ + index);
    if (t == SQLITE_NULL)
        return std::nullopt;
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        return StoredDate::fromUnixSeconds(doubleAt(index));
    if (t == SQLITE_TEXT) {
        if (auto parsed = StoredDate::parse(utf8At(index)))
            return parsed;
        throw DatabaseError::decoding(QStringLiteral("column \"%1\": not a date").arg(name));
    }
    throw mismatch(name, "date", t);
}

} // namespace platform::sql
