#include "platform/sql/DatabasePool.h"

#include "platform/concurrency/HandOver.h"

#include <QFileInfo>
#include <QHash>
#include <QThreadPool>

#include <algorithm>

#include <sqlite3.h>

namespace platform::sql {

namespace {
// The pools this thread is writing to: a nested write would wait for itself.
thread_local std::vector<const DatabasePool*> writingPools;

QThreadPool& backgroundThreads()
{
    // Never destroyed: a pool released by the last job on one of these threads must not wait for
    // its own thread to end.
    static QThreadPool* threads = [] {
        auto* pool = new QThreadPool;
        pool->setObjectName(QStringLiteral("sql"));
        pool->setMaxThreadCount(16);
        return pool;
    }();
    return *threads;
}
} // namespace

namespace {
// How many pools have each file open, by absolute path: DatabasePool::waitUntilClosed.
struct OpenFiles {
    std::mutex mutex;
    std::condition_variable changed;
    QHash<QString, int> counts;

    static OpenFiles& shared()
    {
        // Never destroyed: a pool may close on one of the background threads while the program
        // exits.
        static auto* files = new OpenFiles;
        return *files;
    }
    static QString key(const QString& path) { return QFileInfo(path).absoluteFilePath(); }
    void opened(const QString& path)
    {
        std::lock_guard lock(mutex);
        ++counts[key(path)];
    }
    void closed(const QString& path)
    {
        {
            std::lock_guard lock(mutex);
            const QString file = key(path);
            if (--counts[file] <= 0)
                counts.remove(file);
        }
        changed.notify_all();
    }
};
} // namespace

bool DatabasePool::waitUntilClosed(const QString& path, std::chrono::milliseconds limit)
{
    OpenFiles& files = OpenFiles::shared();
    std::unique_lock lock(files.mutex);
    const QString file = OpenFiles::key(path);
    return files.changed.wait_for(lock, limit, [&] { return !files.counts.contains(file); });
}

std::shared_ptr<DatabasePool> DatabasePool::open(const QString& path, const Configuration& configuration)
{
    auto writer = Database::open(path, Database::Access::ReadWrite, configuration);
    return std::shared_ptr<DatabasePool>(new DatabasePool(path, configuration, std::move(writer)));
}

DatabasePool::DatabasePool(QString path, Configuration configuration, std::unique_ptr<Database> writer)
    : path_(std::move(path))
    , configuration_(configuration)
    , writer_(std::move(writer))
{
    OpenFiles::shared().opened(path_);
    // Replaces SQLite's own checkpoint at commit, which would run inside the write that grew the
    // log past its threshold.
    sqlite3_wal_hook(writer_->handle(), &DatabasePool::logCommitted, this);
}

DatabasePool::~DatabasePool()
{
    {
        // A scheduled checkpoint uses the writer: wait for it (or have it skip) before closing.
        std::unique_lock lock(checkpointMutex_);
        closing_ = true;
        checkpointFinished_.wait(lock, [&] { return !checkpointScheduled_; });
    }
    // Readers first: the writer's close checkpoints the log when it is the last connection.
    checkpointer_.reset();
    idleReaders_.clear();
    writer_.reset();
    OpenFiles::shared().closed(path_);
}

DatabasePool::WriterLock::WriterLock(DatabasePool& pool)
    : pool_(pool)
{
    if (std::find(writingPools.begin(), writingPools.end(), &pool) != writingPools.end())
        throw DatabaseError(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("database write inside a write of the same database"));
    lock_ = std::unique_lock(pool.writerMutex_);
    writingPools.push_back(&pool);
}

DatabasePool::WriterLock::~WriterLock()
{
    writingPools.erase(std::find(writingPools.begin(), writingPools.end(), &pool_));
}

DatabasePool::ReaderLease::ReaderLease(DatabasePool& pool)
    : pool_(pool)
    , db_(pool.acquireReader())
{
}

DatabasePool::ReaderLease::~ReaderLease()
{
    pool_.releaseReader(std::move(db_));
}

std::unique_ptr<Database> DatabasePool::acquireReader()
{
    std::unique_lock lock(readersMutex_);
    readerAvailable_.wait(lock, [&] {
        return !idleReaders_.empty() || openReaders_ < configuration_.maximumReaderCount;
    });
    if (!idleReaders_.empty()) {
        auto reader = std::move(idleReaders_.back());
        idleReaders_.pop_back();
        return reader;
    }
    ++openReaders_;
    lock.unlock();
    try {
        return Database::open(path_, Database::Access::ReadOnly, configuration_);
    } catch (...) {
        lock.lock();
        --openReaders_;
        readerAvailable_.notify_one();
        throw;
    }
}

void DatabasePool::releaseReader(std::unique_ptr<Database> reader)
{
    {
        std::lock_guard lock(readersMutex_);
        idleReaders_.push_back(std::move(reader));
    }
    readerAvailable_.notify_one();
}

int DatabasePool::openReaderCount() const
{
    std::lock_guard lock(readersMutex_);
    return openReaders_;
}

void DatabasePool::runInBackground(std::function<void()> job)
{
    backgroundThreads().start(concurrency::handedOver(std::move(job)));
}

void DatabasePool::enqueueWrite(std::function<void()> job)
{
    {
        std::lock_guard lock(writeQueueMutex_);
        writeQueue_.push_back(std::move(job));
        if (writeQueueRunning_)
            return;
        writeQueueRunning_ = true;
    }
    // One drain at a time keeps queued writes in the order they were asked for. The job that is
    // running holds the pool, so `self` lives while the queue drains.
    runInBackground([self = shared_from_this()] {
        for (;;) {
            std::vector<std::function<void()>> jobs;
            {
                std::lock_guard lock(self->writeQueueMutex_);
                if (self->writeQueue_.empty()) {
                    self->writeQueueRunning_ = false;
                    return;
                }
                jobs.swap(self->writeQueue_);
            }
            for (auto& job : jobs)
                job();
        }
    });
}

int DatabasePool::logCommitted(void* pool, sqlite3*, const char*, int logPages)
{
    static_cast<DatabasePool*>(pool)->logPages_.store(logPages, std::memory_order_relaxed);
    return SQLITE_OK;
}

void DatabasePool::scheduleCheckpointIfDue()
{
    // SQLite's own threshold for its automatic checkpoint.
    constexpr int checkpointLogPages = 1000;
    // Writes that follow each other faster than the background copy keep the log from ever
    // starting over: past this size (about 32 MiB of 4 KiB pages) the writer catches up itself.
    constexpr int catchUpLogPages = 8000;
    const int logPages = logPages_.load(std::memory_order_relaxed);
    if (logPages < checkpointLogPages) {
        pastCatchUp_.store(false, std::memory_order_relaxed);
        return;
    }
    {
        std::unique_lock lock(checkpointMutex_);
        if (closing_)
            return;
        // One write that crosses the limit still leaves its copy to the background. A log that
        // is still past it at the next commit means each background copy began while a write was
        // adding to the log, so the log could never start over: the writer catches up itself.
        const bool pastCatchUp = logPages >= catchUpLogPages;
        const bool stillPastCatchUp = pastCatchUp_.exchange(pastCatchUp, std::memory_order_relaxed) && pastCatchUp;
        if (!checkpointScheduled_ && !stillPastCatchUp) {
            checkpointScheduled_ = true;
            lock.unlock();
            // `this` stays valid: the destructor waits until the flag is cleared.
            runInBackground([this] { runScheduledCheckpoint(); });
            return;
        }
        if (logPages < catchUpLogPages)
            return;
        checkpointFinished_.wait(lock, [&] { return !checkpointScheduled_; });
        checkpointScheduled_ = true;
    }
    {
        // Copies every frame while no write can add one, so the next write starts the log over.
        std::lock_guard writer(writerMutex_);
        checkpointPassively(*writer_);
    }
    std::lock_guard lock(checkpointMutex_);
    checkpointScheduled_ = false;
    checkpointFinished_.notify_all();
}

void DatabasePool::checkpointPassively(Database& db)
{
    // Copies what no reader still needs and never waits for readers or the writer. A failure
    // leaves the log as it is; the next commit schedules another attempt.
    int logPages = 0;
    int copiedPages = 0;
    if (sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages) == SQLITE_OK && logPages == copiedPages)
        logPages_.store(0, std::memory_order_relaxed);
}

void DatabasePool::runScheduledCheckpoint()
{
    bool skip;
    {
        std::lock_guard lock(checkpointMutex_);
        skip = closing_; // closing the last connection checkpoints anyway
    }
    if (!skip) {
        // A connection of its own: a passive checkpoint runs beside the writer, which goes on
        // appending to the log, so a long series of writes never waits for the copy.
        try {
            if (!checkpointer_)
                checkpointer_ = Database::open(path_, Database::Access::ReadWrite, configuration_);
            checkpointPassively(*checkpointer_);
        } catch (const DatabaseError&) {
        }
    }
    std::lock_guard lock(checkpointMutex_);
    checkpointScheduled_ = false;
    checkpointFinished_.notify_all();
}

void DatabasePool::addTransactionObserver(const std::shared_ptr<TransactionObserver>& observer)
{
    std::lock_guard lock(observersMutex_);
    observers_.push_back(observer);
}

void DatabasePool::notifyObservers(const TableSet& changes)
{
    if (changes.isEmpty())
        return;
    std::vector<std::shared_ptr<TransactionObserver>> alive;
    {
        std::lock_guard lock(observersMutex_);
        std::erase_if(observers_, [&](const std::weak_ptr<TransactionObserver>& weak) {
            auto observer = weak.lock();
            if (!observer)
                return true;
            alive.push_back(std::move(observer));
            return false;
        });
    }
    for (const auto& observer : alive)
        observer->databaseDidCommit(changes);
}

} // namespace platform::sql
