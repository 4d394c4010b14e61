#pragma once

#include "platform/sql/Row.h"
#include "platform/sql/Statement.h"
#include "platform/sql/TableSet.h"
#include "platform/sql/Value.h"

#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <optional>
#include <vector>

struct sqlite3;

namespace platform::sql {

struct Configuration {
    // Fires delete triggers for rows removed by ON CONFLICT REPLACE, which keeps trigger-maintained
    // tables (full-text indexes) in step with their content table.
    bool recursiveTriggers = false;
    int maximumReaderCount = 5;
    // Page cache of the writer in KiB; 0 keeps SQLite's default (2 MiB). A bulk write larger than
    // the cache spills pages to the log and writes them again.
    int writerCacheSizeKiB = 0;
    // Temporary files (statement journals, sorts) in memory. A bulk write that replaces rows
    // through a unique key journals every page it reuses to a temporary file otherwise.
    bool temporaryStorageInMemory = false;
    int busyTimeoutMs = 5000;
};

// One SQLite connection. It is not thread-safe: DatabasePool hands it to one closure at a time,
// and code never keeps it beyond that closure.
class Database {
public:
    enum class Access { ReadWrite, ReadOnly };
    enum class TransactionKind { Deferred, Immediate };

    // Opens (creating when absent, for ReadWrite) and configures a connection. Throws DatabaseError.
    static std::unique_ptr<Database> open(const QString& path, Access access, const Configuration& configuration);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }
    bool isReadOnly() const { return access_ == Access::ReadOnly; }

    // A statement prepared once per connection and kept, for SQL that runs again and again.
    Statement& cachedStatement(const QString& sql);
    std::unique_ptr<Statement> makeStatement(const QString& sql);

    // Runs SQL with bound values. Without values the text may hold several statements.
    void execute(const QString& sql, const std::vector<Value>& values = {});

    template <typename T, typename Decode>
    std::vector<T> fetchAll(const QString& sql, const std::vector<Value>& values, Decode&& decode)
    {
        Statement& statement = cachedStatement(sql);
        statement.bind(values);
        const ResetOnExit reset{statement};
        std::vector<T> result;
        while (statement.step())
            result.push_back(decode(statement.row()));
        return result;
    }

    template <typename T, typename Decode>
    std::optional<T> fetchOne(const QString& sql, const std::vector<Value>& values, Decode&& decode)
    {
        Statement& statement = cachedStatement(sql);
        statement.bind(values);
        const ResetOnExit reset{statement};
        std::optional<T> result;
        if (statement.step())
            result = decode(statement.row());
        return result;
    }

    // The first column of the first row as an integer; nothing when there is no row or it is NULL.
    std::optional<qint64> fetchInt64(const QString& sql, const std::vector<Value>& values = {});
    bool tableExists(const QString& table);

    qint64 lastInsertRowId() const;
    int changes() const;

    void beginTransaction(TransactionKind kind = TransactionKind::Deferred);
    void commit();
    void rollback();
    bool isInsideTransaction() const;

    // While a region is set, every statement that runs adds the tables it reads to it.
    void setReadRegion(TableSet* region) { readRegion_ = region; }
    TableSet* readRegion() const { return readRegion_; }

    // Tables changed by transactions committed since the last call (writer side of observation).
    TableSet takeCommittedChanges();

private:
    friend class Statement;
    // A cached statement left mid-way (a decoding error) would keep its read open.
    struct ResetOnExit {
        Statement& statement;
        ~ResetOnExit() { statement.reset(); }
    };
    Database(sqlite3* db, QString path, Access access);
    void configure(const Configuration& configuration);
    std::unique_ptr<Statement> prepare(const QString& sql, const char** tail = nullptr, const char* text = nullptr);
    void statementDidRun(const Statement& statement); // called once a statement is done

    static int authorize(void* self, int action, const char* a, const char* b, const char* database, const char* trigger);
    static void onUpdate(void* self, int operation, const char* database, const char* table, qint64 rowid);
    static int onCommit(void* self);
    static void onRollback(void* self);

    sqlite3* db_;
    QString path_;
    Access access_;
    std::unordered_map<QString, std::unique_ptr<Statement>> cache_;
    TableSet* readRegion_ = nullptr;
    // Tables seen by the authorizer while a statement is being prepared.
    TableSet* compilingReads_ = nullptr;
    TableSet* compilingWrites_ = nullptr;
    // Hooks only record; the pool fans out after COMMIT has returned.
    TableSet pendingChanges_;
    TableSet committedChanges_;
    QByteArray lastUpdatedTable_; // the table the update hook recorded last, until the transaction ends
};

} // namespace platform::sql
