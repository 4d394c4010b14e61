/*
 * Runs one SQLite connection and keeps track of which tables its statements read and change.
 * prepare() compiles SQL while the authorizer notes the tables, and the resulting sets travel with
 * the Statement. Once a statement has run, statementDidRun() and the update hook record changed
 * tables; inside a transaction they wait in pendingChanges_ until the commit hook moves them to
 * committedChanges_ or the rollback hook drops them. takeCommittedChanges() then hands them over
 * once. The hooks hold this object's address, so it has to stay put while the connection is open.
 */
#include "platform/sql/Database.h"

#include "platform/sql/DatabaseError.h"
#include "platform/sql/InMemoryDatabase.h"

#include <QFile>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace platform::sql {

namespace {
// Keeps SQLite's own tables out of the recorded sets: tableExists(), which reads only
// sqlite_master, compiles with an empty read set.
bool isInternalTable(const char* table)
{
    return table && qstrncmp(table, "sqlite_", 7) == 0;
}

// Our files are private (playlist URLs hold portal passwords): create the file 0600 before
// SQLite does, since SQLite gives its -wal and -shm files the same mode as the database file.
void createPrivateFileIfAbsent(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// SQLite counts every allocation under one process-wide mutex for statistics nobody here reads;
// a bulk write allocates millions of times. It can only be turned off before SQLite starts.
void configureLibraryOnce()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); // SQLITE_MISUSE when SQLite already runs: harmless
        return true;
    }();
    Q_UNUSED(configured);
}
} // namespace

std::unique_ptr<Database> Database::open(const QString& path, Access access, const Configuration& configuration)
{
    configureLibraryOnce();
    // SQLite then does no locking of its own for the connection, which is why only one thread at a
    // time may use it.
    int flags = SQLITE_OPEN_NOMUTEX;
    if (InMemoryDatabase::isPath(path)) {
        flags |= SQLITE_OPEN_URI | (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
    } else if (access == Access::ReadWrite) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        createPrivateFileIfAbsent(path);
    } else {
        flags |= SQLITE_OPEN_READONLY;
    }
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, and the error text lives in it, so it is
        // read before closing.
        DatabaseError error = DatabaseError::fromConnection(handle, rc);
        sqlite3_close_v2(handle);
        throw error;
    }
    std::unique_ptr<Database> db(new Database(handle, path, access));
    db->configure(configuration);
    return db;
}

Database::Database(sqlite3* db, QString path, Access access)
    : db_(db)
    , path_(std::move(path))
    , access_(access)
{
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_set_authorizer(db_, &Database::authorize, this);
    sqlite3_update_hook(db_, &Database::onUpdate, this);
    sqlite3_commit_hook(db_, &Database::onCommit, this);
    sqlite3_rollback_hook(db_, &Database::onRollback, this);
}

Database::~Database()
{
    // Statements have to be finalised before the connection closes; left to member destruction,
    // they would go after it.
    cache_.clear();
    sqlite3_close_v2(db_);
}

void Database::configure(const Configuration& configuration)
{
    sqlite3_busy_timeout(db_, configuration.busyTimeoutMs);
    if (access_ == Access::ReadWrite && InMemoryDatabase::isPath(path_)) {
        execute(QStringLiteral("PRAGMA synchronous = OFF"));
    } else if (access_ == Access::ReadWrite) {
        // The first statement that reads the file: a file that is no database fails here.
        const auto mode = fetchOne<QString>(QStringLiteral("PRAGMA journal_mode = WAL"), {},
                                             [](const Row& row) { return row.textAt(0); });
        if (!mode || mode->compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw DatabaseError(SQLITE_ERROR, SQLITE_ERROR, QStringLiteral("could not enable write-ahead logging"));
        execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
        // A negative cache_size counts KiB, a positive one pages: 8192 becomes -8192, which is 8
        // MiB.
        if (configuration.writerCacheSizeKiB > 0)
            execute(QStringLiteral("PRAGMA cache_size = -%1").arg(configuration.writerCacheSizeKiB));
    } else {
        // Reading the schema now makes a damaged file fail at open time.
        fetchInt64(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
    // Foreign key enforcement belongs to the connection and is not stored in the file, so each
    // open turns it on.
    execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (configuration.temporaryStorageInMemory)
        execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    if (configuration.recursiveTriggers)
        execute(QStringLiteral("PRAGMA recursive_triggers = ON"));
}

// Compiles the first statement of text, or of sql when text is null; with text given, sql only
// serves the error. Pass tail only along with text: it points into the compiled buffer, which is
// otherwise a local that ends with this call.
std::unique_ptr<Statement> Database::prepare(const QString& sql, const char** tail, const char* text)
{
    const QByteArray utf8 = text ? QByteArray() : sql.toUtf8();
    const char* source = text ? text : utf8.constData();
    TableSet reads;
    TableSet writes;
    compilingReads_ = &reads;
    compilingWrites_ = &writes;
    sqlite3_stmt* handle = nullptr;
    const char* end = nullptr;
    const int rc = sqlite3_prepare_v3(db_, source, -1, SQLITE_PREPARE_PERSISTENT, &handle, &end);
    // Cleared before anything here throws: the sets are locals, and the authorizer runs again when
    // SQLite recompiles a statement later.
    compilingReads_ = nullptr;
    compilingWrites_ = nullptr;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(handle);
        throw DatabaseError::fromConnection(db_, rc, sql);
    }
    if (tail)
        *tail = end;
    if (!handle)
        return nullptr; // only white space or a comment
    QString statementSql = text ? QString::fromUtf8(source, int(end - source)).trimmed() : sql;
    return std::make_unique<Statement>(*this, handle, std::move(statementSql), std::move(reads), std::move(writes));
}

Statement& Database::cachedStatement(const QString& sql)
{
    // The exact text is the key, and equal texts share one Statement. A decode callback therefore
    // must not run the SQL it is being called for, as that would reset the statement the outer
    // fetch is stepping.
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        auto statement = prepare(sql);
        if (!statement)
            throw DatabaseError(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("empty statement"), sql);
        it = cache_.emplace(sql, std::move(statement)).first;
    }
    return *it->second;
}

std::unique_ptr<Statement> Database::makeStatement(const QString& sql)
{
    auto statement = prepare(sql);
    if (!statement)
        throw DatabaseError(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("empty statement"), sql);
    return statement;
}

void Database::execute(const QString& sql, const std::vector<Value>& values)
{
    if (!values.empty()) {
        cachedStatement(sql).bind(values).run();
        return;
    }
    // Each statement is compiled only after the one before it has run: in "CREATE TABLE t(x);
    // INSERT INTO t VALUES(1)" the second cannot compile until t exists. Trailing white space
    // gives no statement and ends the loop.
    const QByteArray utf8 = sql.toUtf8();
    const char* cursor = utf8.constData();
    while (cursor && *cursor) {
        const char* tail = nullptr;
        auto statement = prepare(sql, &tail, cursor);
        if (statement)
            statement->run();
        cursor = tail;
    }
}

std::optional<qint64> Database::fetchInt64(const QString& sql, const std::vector<Value>& values)
{
    // The outer optional says whether there was a row, the inner one whether it held a number. No
    // row and NULL both end as nothing, while a stored 0 comes back as 0.
    auto value = fetchOne<std::optional<qint64>>(sql, values, [](const Row& row) -> std::optional<qint64> {
        if (row.columnCount() == 0 || row.isNull(0))
            return std::nullopt;
        return row.int64At(0);
    });
    return value ? *value : std::nullopt;
}

bool Database::tableExists(const QString& table)
{
    return fetchInt64(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE"),
                      {table}).has_value();
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const
{
    return sqlite3_changes(db_);
}

void Database::beginTransaction(TransactionKind kind)
{
    // IMMEDIATE takes the write lock at once. DEFERRED waits until the first write, which can then
    // fail as busy when another connection has written since this transaction's first read.
    execute(kind == TransactionKind::Immediate ? QStringLiteral("BEGIN IMMEDIATE TRANSACTION")
                                               : QStringLiteral("BEGIN DEFERRED TRANSACTION"));
}

void Database::commit()
{
    execute(QStringLiteral("COMMIT TRANSACTION"));
}

void Database::rollback()
{
    // A failed statement may already have rolled the transaction back.
    if (isInsideTransaction())
        execute(QStringLiteral("ROLLBACK TRANSACTION"));
}

bool Database::isInsideTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

TableSet Database::takeCommittedChanges()
{
    TableSet changes = std::move(committedChanges_);
    committedChanges_.clear();
    return changes;
}

void Database::statementDidRun(const Statement& statement)
{
    const TableSet& writes = statement.writtenTables();
    if (writes.isEmpty())
        return;
    // Rows removed by ON CONFLICT REPLACE or by the truncate optimisation never reach the update
    // hook, so a statement that changed rows also counts as changing every table it may write.
    if (!writes.isEverything() && changes() == 0)
        return;
    // Inside a transaction the tables wait for the commit hook; otherwise the statement's own
    // commit is already over and no hook would come to move them.
    if (isInsideTransaction())
        pendingChanges_.unite(writes);
    else
        committedChanges_.unite(writes);
}

int Database::authorize(void* self, int action, const char* a, const char*, const char*, const char*)
{
    auto* db = static_cast<Database*>(self);
    if (!db->compilingReads_)
        return SQLITE_OK;
    switch (action) {
    // Also reached for a table none of whose columns are used, as in SELECT count(*) FROM t.
    case SQLITE_READ:
        if (!isInternalTable(a))
            db->compilingReads_->insert(QString::fromUtf8(a));
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (!isInternalTable(a))
            db->compilingWrites_->insert(QString::fromUtf8(a));
        break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
        // changes() does not count schema statements, so "everything" is also what carries them
        // past the zero-row check in statementDidRun().
        db->compilingWrites_->insertEverything();
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

void Database::onUpdate(void* self, int, const char*, const char* table, qint64)
{
    // Also outside BEGIN: the commit hook of the statement's own transaction moves it on. Called
    // for every row: a run of rows of one table records it once.
    auto* db = static_cast<Database*>(self);
    if (db->lastUpdatedTable_ == table)
        return;
    db->lastUpdatedTable_ = table;
    db->pendingChanges_.insert(QString::fromUtf8(table));
}

int Database::onCommit(void* self)
{
    auto* db = static_cast<Database*>(self);
    db->committedChanges_.unite(db->pendingChanges_);
    db->pendingChanges_.clear();
    // Without this, the next transaction's first row of the same table would be taken for a repeat
    // and not recorded.
    db->lastUpdatedTable_.clear();
    // Zero lets the commit go on; any other result would turn it into a rollback.
    return 0;
}

void Database::onRollback(void* self)
{
    auto* db = static_cast<Database*>(self);
    db->pendingChanges_.clear();
    db->lastUpdatedTable_.clear();
}

} // namespace platform::sql
