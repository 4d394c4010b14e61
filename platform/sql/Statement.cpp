#include "platform/sql/Statement.h"

#include "platform/sql/Database.h"
#include "platform/sql/DatabaseError.h"

#include <sqlite3.h>

namespace platform::sql {

Statement::Statement(Database& db, sqlite3_stmt* handle, QString sql, TableSet reads, TableSet writes)
    : db_(db)
    , handle_(handle)
    , sql_(std::move(sql))
    , reads_(std::move(reads))
    , writes_(std::move(writes))
{
}

Statement::~Statement()
{
    sqlite3_finalize(handle_);
}

Statement& Statement::bind(const std::vector<Value>& values)
{
    reset();
    sqlite3_clear_bindings(handle_);
    for (size_t i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
    return *this;
}

void Statement::bind(int index, const Value& value)
{
    int rc = SQLITE_OK;
    const auto& storage = value.storage();
    if (std::holds_alternative<std::monostate>(storage)) {
        rc = sqlite3_bind_null(handle_, index);
    } else if (const auto* i = std::get_if<qint64>(&storage)) {
        rc = sqlite3_bind_int64(handle_, index, *i);
    } else if (const auto* d = std::get_if<double>(&storage)) {
        rc = sqlite3_bind_double(handle_, index, *d);
    } else if (const auto* text = std::get_if<QString>(&storage)) {
        const QByteArray utf8 = text->toUtf8();
        rc = sqlite3_bind_text64(handle_, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* blob = std::get_if<QByteArray>(&storage)) {
        rc = sqlite3_bind_blob64(handle_, index, blob->constData(), sqlite3_uint64(blob->size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        throw DatabaseError::fromConnection(db_.handle(), rc, sql_);
}

void Statement::reset()
{
    sqlite3_reset(handle_);
    started_ = false;
}

bool Statement::step()
{
    if (!started_) {
        started_ = true;
        if (TableSet* region = db_.readRegion())
            region->unite(reads_);
    }
    const int rc = sqlite3_step(handle_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        db_.statementDidRun(*this);
        return false;
    }
    DatabaseError error = DatabaseError::fromConnection(db_.handle(), rc, sql_);
    reset();
    throw error;
}

Row Statement::row() const
{
    return Row(handle_, 0, sqlite3_column_count(handle_));
}

void Statement::run()
{
    while (step()) {
    }
    reset();
}

int Statement::columnCount() const
{
    return sqlite3_column_count(handle_);
}

} // namespace platform::sql
