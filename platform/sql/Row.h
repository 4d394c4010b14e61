#pragma once

#include "platform/sql/Value.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

struct sqlite3_stmt;

namespace platform::sql {

// The current row of a stepped statement, or a slice of its columns (the columns of one table
// in a joined row). Valid until the statement steps again.
//
// The typed readers are strict, as record decoding needs: a missing column, a NULL in a
// required column or a value of the wrong storage class throws DatabaseError::decoding.
class Row {
public:
    Row(sqlite3_stmt* statement, int begin, int end) : statement_(statement), begin_(begin), end_(end) {}

    int columnCount() const { return end_ - begin_; }
    QString columnName(int index) const;
    // Index within this row or slice of the first column of that name; -1 when absent.
    int indexOf(QStringView name) const;
    bool hasColumn(QStringView name) const { return indexOf(name) >= 0; }

    // A slice of `count` columns starting at `first` (both relative to this row).
    Row slice(int first, int count) const;

    // By index, raw: the storage class SQLite holds, and the bytes of a text column (valid until
    // the statement steps), for decoders that read many rows without a QString per column.
    enum class StorageClass { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
    StorageClass storageClassAt(int index) const { return StorageClass(type(begin_ + index)); }
    QByteArrayView utf8At(int index) const;

    // By index: loose reads (SQLite's own conversions), for aggregate and pragma results.
    bool isNull(int index) const;
    qint64 int64At(int index) const;
    double doubleAt(int index) const;
    QString textAt(int index) const;
    QByteArray blobAt(int index) const;
    Value valueAt(int index) const;

    // By name: strict reads for record decoding.
    bool isNull(QStringView name) const;
    qint64 int64(QStringView name) const;
    std::optional<qint64> optionalInt64(QStringView name) const;
    double real(QStringView name) const; // accepts an integer too
    std::optional<double> optionalReal(QStringView name) const;
    bool boolean(QStringView name) const;
    QString text(QStringView name) const;
    std::optional<QString> optionalText(QStringView name) const;
    QDateTime date(QStringView name) const; // StoredDate's forms, or seconds since 1970
    std::optional<QDateTime> optionalDate(QStringView name) const;

private:
    int required(QStringView name) const; // absolute column index; throws when absent
    int type(int absolute) const;

    sqlite3_stmt* statement_;
    int begin_;
    int end_;
};

} // namespace platform::sql
