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
    boundTexts_.clear();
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

void Statement::bindNull(int index)
{
    if (const int rc = sqlite3_bind_null(handle_, index); rc != SQLITE_OK)
        throw DatabaseError::fromConnection(db_.handle(), rc, sql_);
}

void Statement::bindInt64(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(handle_, index, value); rc != SQLITE_OK)
        throw DatabaseError::fromConnection(db_.handle(), rc, sql_);
}

void Statement::bindDouble(int index, double value)
{
    if (const int rc = sqlite3_bind_double(handle_, index, value); rc != SQLITE_OK)
        throw DatabaseError::fromConnection(db_.handle(), rc, sql_);
}

void Statement::bindText(int index, const QByteArray& utf8)
{
    // An empty QByteArray may have no data pointer: SQLite would bind NULL for it.
    const char* data = utf8.isNull() ? "" : utf8.constData();
    const int rc = sqlite3_bind_text64(handle_, index, data, sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        throw DatabaseError::fromConnection(db_.handle(), rc, sql_);
    // Kept per parameter: a rebind of the same parameter lets the earlier text go.
    if (boundTexts_.size() < size_t(index))
        boundTexts_.resize(size_t(sqlite3_bind_parameter_count(handle_)));
    boundTexts_[size_t(index) - 1] = utf8;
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
