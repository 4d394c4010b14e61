#pragma once

// Our SQLite layer. A DatabasePool is one database file in write-ahead-log mode: one writer
// connection through which every write passes, one at a time, and up to five read-only
// connections that read concurrently, each read a snapshot of the last commit. Code never holds a
// connection: it hands a closure to read() or write(). Foreign keys are on for every connection;
// values are always bound, never spliced into SQL.
//
//     auto pool = DatabasePool::open(path);                       // throws DatabaseError
//     Migrator migrator;
//     migrator.registerMigration("v1", [](Database& db) {
//         db.execute(R"(CREATE TABLE "note" ("id" INTEGER PRIMARY KEY, "text" TEXT NOT NULL))");
//     });
//     migrator.migrate(*pool);                                    // each migration once, in order
//
//     pool->write([](Database& db) {                              // one IMMEDIATE transaction
//         db.execute(R"(INSERT INTO "note" ("text") VALUES (?))", {QStringLiteral("hello")});
//     });
//     auto texts = pool->read([](Database& db) {                  // a snapshot on a reader
//         return db.fetchAll<QString>(R"(SELECT "text" FROM "note")", {},
//                                     [](const Row& row) { return row.text(u"text"); });
//     });
//     co_await pool->asyncWrite(...); co_await pool->asyncRead(...);  // off the calling thread
//
//     // Re-fetched after every commit that touched a table the fetch read; delivered on the GUI
//     // thread. Keep the handle: the observation ends when it goes.
//     ObservationHandle handle = ValueObservation<std::vector<QString>>(fetchTexts)
//         .removeDuplicates()
//         .start(pool, ObservationScheduling::AsyncMain, onError, onChange);
//
// openDatabasePool() (DatabaseOpener.h) is the one open-and-migrate of the application's
// database files: it moves a damaged file aside instead of failing.

#include "platform/concurrency/RunOffThread.h"
#include "platform/sql/Database.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/TableSet.h"

#include <QCoroTask>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

class QThreadPool;
struct sqlite3;

namespace platform::sql {

// Told after each commit of a pool's writer which tables it changed. Called on the thread that
// wrote, after COMMIT returned and outside every lock of the pool: it may only record or schedule.
class TransactionObserver {
public:
    virtual ~TransactionObserver() = default;
    virtual void databaseDidCommit(const TableSet& changedTables) = 0;
};

class DatabasePool : public std::enable_shared_from_this<DatabasePool> {
public:
    // Opens the file (created when absent) and its writer. Throws DatabaseError.
    static std::shared_ptr<DatabasePool> open(const QString& path, const Configuration& configuration = {});
    ~DatabasePool();
    DatabasePool(const DatabasePool&) = delete;
    DatabasePool& operator=(const DatabasePool&) = delete;

    const QString& path() const { return path_; }

    // Waits until no pool has the file at `path` open, at most `limit`; false when one still does.
    // Call it before deleting a database file and making it again: the last connection of a
    // closing pool removes its "-wal" file by name, which would by then be the new file's log.
    static bool waitUntilClosed(const QString& path, std::chrono::milliseconds limit);

    // Runs `work` on the writer inside one IMMEDIATE transaction on the calling thread, waiting for
    // the writes before it: it commits whole, or rolls back and rethrows. Nested writes on one
    // pool throw (they would wait for themselves).
    template <typename F>
    auto write(F&& work) -> std::invoke_result_t<F, Database&>
    {
        return writeImpl(std::forward<F>(work), true);
    }

    // The same outside any transaction, for work that manages its own (migrations, PRAGMAs).
    template <typename F>
    auto writeWithoutTransaction(F&& work) -> std::invoke_result_t<F, Database&>
    {
        return writeImpl(std::forward<F>(work), false);
    }

    // Runs `work` on a read-only connection inside one read transaction (a consistent snapshot).
    template <typename F>
    auto read(F&& work) -> std::invoke_result_t<F, Database&>
    {
        return readImpl(std::forward<F>(work), nullptr);
    }

    // A read that also records in `region` every table its statements read.
    template <typename F>
    auto readRecordingRegion(F&& work, TableSet& region) -> std::invoke_result_t<F, Database&>
    {
        return readImpl(std::forward<F>(work), &region);
    }

    // write() on the pool's serial writer thread, in the order asked; resumes on the caller's thread.
    template <typename F>
    QCoro::Task<std::invoke_result_t<F&, Database&>> asyncWrite(F work)
    {
        return concurrency::runOffThread([self = shared_from_this(), work = std::move(work)]() mutable { return self->write(work); },
                                         [self = shared_from_this()](std::function<void()> job) { self->enqueueWrite(std::move(job)); });
    }

    // read() on a background thread; resumes on the caller's thread.
    template <typename F>
    QCoro::Task<std::invoke_result_t<F&, Database&>> asyncRead(F work)
    {
        return concurrency::runOffThread([self = shared_from_this(), work = std::move(work)]() mutable { return self->read(work); },
                                         &DatabasePool::runInBackground);
    }

    // Held weakly: an observer lives as long as its owner keeps it.
    void addTransactionObserver(const std::shared_ptr<TransactionObserver>& observer);

    // The threads that run asynchronous reads, queued writes and observation fetches.
    static void runInBackground(std::function<void()> job);

    // The number of reader connections opened so far (they stay open for reuse).
    int openReaderCount() const;

private:
    // Exclusive use of the writer by this thread; throws on a nested write.
    class WriterLock {
    public:
        explicit WriterLock(DatabasePool& pool);
        ~WriterLock();
        WriterLock(const WriterLock&) = delete;
        WriterLock& operator=(const WriterLock&) = delete;

    private:
        DatabasePool& pool_;
        std::unique_lock<std::mutex> lock_;
    };

    // A reader connection lent to one closure.
    class ReaderLease {
    public:
        explicit ReaderLease(DatabasePool& pool);
        ~ReaderLease();
        ReaderLease(const ReaderLease&) = delete;
        ReaderLease& operator=(const ReaderLease&) = delete;
        Database& db() { return *db_; }

    private:
        DatabasePool& pool_;
        std::unique_ptr<Database> db_;
    };

    DatabasePool(QString path, Configuration configuration, std::unique_ptr<Database> writer);

    template <typename F>
    auto writeImpl(F&& work, bool transaction) -> std::invoke_result_t<F, Database&>
    {
        using R = std::invoke_result_t<F, Database&>;
        concurrency::Outcome<R> outcome;
        TableSet changes;
        {
            WriterLock lock(*this);
            Database& db = *writer_;
            outcome.capture([&] {
                if (!transaction)
                    return work(db);
                return inTransaction(db, Database::TransactionKind::Immediate, work);
            });
            changes = db.takeCommittedChanges();
        }
        notifyObservers(changes);
        scheduleCheckpointIfDue();
        return outcome.take();
    }

    template <typename F>
    auto readImpl(F&& work, TableSet* region) -> std::invoke_result_t<F, Database&>
    {
        ReaderLease lease(*this);
        Database& db = lease.db();
        db.setReadRegion(region);
        struct ClearRegion {
            Database& db;
            ~ClearRegion() { db.setReadRegion(nullptr); }
        } clear{db};
        return inTransaction(db, Database::TransactionKind::Deferred, work);
    }

    // Runs `work` in one transaction of that kind: commits on return, rolls back and rethrows on
    // a throw (a failing rollback must not hide the work's own error).
    template <typename F>
    static auto inTransaction(Database& db, Database::TransactionKind kind, F& work) -> std::invoke_result_t<F&, Database&>
    {
        using R = std::invoke_result_t<F&, Database&>;
        db.beginTransaction(kind);
        try {
            if constexpr (std::is_void_v<R>) {
                work(db);
                db.commit();
            } else {
                R result = work(db);
                db.commit();
                return result;
            }
        } catch (...) {
            try {
                db.rollback();
            } catch (...) {
            }
            throw;
        }
    }

    void enqueueWrite(std::function<void()> job);
    static int logCommitted(void* pool, sqlite3* db, const char* schema, int logPages);
    void scheduleCheckpointIfDue();
    void runScheduledCheckpoint();
    void checkpointPassively(Database& db);
    void notifyObservers(const TableSet& changes);
    std::unique_ptr<Database> acquireReader();
    void releaseReader(std::unique_ptr<Database> reader);

    QString path_;
    Configuration configuration_;

    std::mutex writerMutex_;
    std::unique_ptr<Database> writer_;

    mutable std::mutex readersMutex_;
    std::condition_variable readerAvailable_;
    std::vector<std::unique_ptr<Database>> idleReaders_;
    int openReaders_ = 0;

    std::mutex writeQueueMutex_;
    std::vector<std::function<void()>> writeQueue_;
    bool writeQueueRunning_ = false;

    std::mutex observersMutex_;
    std::vector<std::weak_ptr<TransactionObserver>> observers_;

    // The log's size after the writer's last commit, and the checkpoint that copies it back into
    // the database file: it runs on a background thread once the write has returned, so the
    // caller of a large write does not wait for its pages to be written twice.
    std::atomic<int> logPages_ = 0;
    std::unique_ptr<Database> checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointFinished_;
    bool checkpointScheduled_ = false;
    std::atomic<bool> pastCatchUp_ = false; // the log held more than the catch-up limit at the last commit
    bool closing_ = false;
};

} // namespace platform::sql
