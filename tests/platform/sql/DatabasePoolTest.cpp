// The pool's contract: closures, one transaction per write, snapshot reads, off-thread variants.
#include "platform/sql/DatabasePool.h"

#include "tests/support/Tasks.h"
#include "tests/support/Thrown.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>
#include <thread>

#include <gtest/gtest.h>

using namespace platform::sql;

namespace {
// Gives each test a new file with an empty "item" table. Members are destroyed in reverse order,
// so pool, declared after dir, lets go of the file before the directory is removed.
class DatabasePoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = DatabasePool::open(dir.filePath("test.store"));
        pool->write([](Database& db) { db.execute(R"(CREATE TABLE "item" ("id" INTEGER PRIMARY KEY, "name" TEXT NOT NULL))"); });
    }

    // An aggregate without GROUP BY gives one row even for an empty table, so the result can be
    // dereferenced. The signature lets the function be passed straight to pool->read.
    static qint64 count(Database& db) { return *db.fetchInt64(R"(SELECT count(*) FROM "item")"); }

    QTemporaryDir dir;
    std::shared_ptr<DatabasePool> pool;
};
} // namespace

TEST_F(DatabasePoolTest, OpensInWalModeWithForeignKeysOnEveryConnection)
{
    const auto pragma = [](Database& db, const char* name) {
        return db.fetchOne<QString>(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)), {}, [](const Row& row) { return row.textAt(0); });
    };
    // WAL mode is stored in the file, but foreign_keys and synchronous belong to a connection, so
    // the reader is asked about foreign_keys separately below.
    pool->writeWithoutTransaction([&](Database& db) {
        EXPECT_EQ(pragma(db, "journal_mode"), QStringLiteral("wal"));
        EXPECT_EQ(pragma(db, "foreign_keys"), QStringLiteral("1"));
        EXPECT_EQ(pragma(db, "synchronous"), QStringLiteral("1")); // NORMAL
    });
    pool->read([&](Database& db) {
        EXPECT_TRUE(db.isReadOnly());
        EXPECT_EQ(pragma(db, "foreign_keys"), QStringLiteral("1"));
        EXPECT_THROW(db.execute(R"(INSERT INTO "item" ("name") VALUES ('x'))"), DatabaseError);
    });
    EXPECT_EQ(QFile(dir.filePath("test.store")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(DatabasePoolTest, AFailingWriteRollsBackEverythingItDidAndRethrows)
{
    // The first insert succeeds and the second binds NULL to a NOT NULL column. A count of 0
    // afterwards shows that the good row went with the bad one.
    EXPECT_THROW(pool->write([](Database& db) {
        db.execute(R"(INSERT INTO "item" ("name") VALUES (?))", {QStringLiteral("kept?")});
        db.execute(R"(INSERT INTO "item" ("name") VALUES (?))", {std::nullopt}); // NOT NULL
    }), DatabaseError);
    EXPECT_EQ(pool->read(count), 0);

    // The exception is kept so that both codes can be compared. The extended code carries the
    // primary one in its low byte: 1299 is 5 * 256 + 19, and 19 is SQLITE_CONSTRAINT.
    const auto error = testsupport::thrown<DatabaseError>(
        [&] { pool->write([](Database& db) { db.execute(R"(INSERT INTO "item" ("name") VALUES (NULL))"); }); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_CONSTRAINT);
    EXPECT_EQ(error->extendedCode(), SQLITE_CONSTRAINT_NOTNULL);
    pool->write([](Database& db) { db.execute(R"(INSERT INTO "item" ("name") VALUES ('after'))"); });
    EXPECT_EQ(pool->read(count), 1);
}

TEST_F(DatabasePoolTest, ANestedWriteOnTheSamePoolThrowsInsteadOfDeadlocking)
{
    // The inner write is called by the thread that already holds the writer, so waiting for it
    // would never end. The error has to pass through the outer write as well.
    EXPECT_THROW(pool->write([&](Database&) { pool->write([](Database&) {}); }), DatabaseError);
    EXPECT_NO_THROW(pool->write([](Database&) {})); // the writer was released
}

TEST_F(DatabasePoolTest, AReadSeesOneSnapshotWhileAWriteCommitsBesideIt)
{
    pool->write([](Database& db) { db.execute(R"(INSERT INTO "item" ("name") VALUES ('a'))"); });
    // The write inside this closure commits through another connection while the read is still
    // open. The counts go 1, 1 and, in a new read, 2.
    pool->read([&](Database& db) {
        EXPECT_EQ(count(db), 1);
        pool->write([](Database& db) { db.execute(R"(INSERT INTO "item" ("name") VALUES ('b'))"); });
        EXPECT_EQ(count(db), 1);
    });
    EXPECT_EQ(pool->read(count), 2);
}

TEST_F(DatabasePoolTest, AsyncWorkRunsOffTheCallingThreadInOrderAndReturnsOrThrows)
{
    QThread* const gui = QThread::currentThread();
    std::vector<QThread*> threads;
    // The name is captured by value because the closure may run after append has returned. The
    // threads vector is captured by reference and is looked at only after both tasks have
    // finished.
    auto append = [&](QString name) {
        return pool->asyncWrite([&threads, name](Database& db) {
            threads.push_back(QThread::currentThread());
            db.execute(R"(INSERT INTO "item" ("name") VALUES (?))", {name});
        });
    };
    // Both writes are requested before either is awaited, so the ids show the order of the
    // requests.
    auto first = append("1");
    auto second = append("2");
    testsupport::runTask(std::move(first));
    testsupport::runTask(std::move(second));
    const auto names = testsupport::runTask(pool->asyncRead([](Database& db) {
        return db.fetchAll<QString>(R"(SELECT "name" FROM "item" ORDER BY "id")", {}, [](const Row& row) { return row.text(u"name"); });
    }));
    EXPECT_EQ(names, (std::vector<QString>{"1", "2"}));
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_NE(threads[0], gui);

    // No column is called "nope", so the statement fails inside the task, and the error has to
    // come out where the result is awaited.
    EXPECT_THROW(testsupport::runTask(pool->asyncRead([](Database& db) { return count(db) + *db.fetchInt64("SELECT nope"); })),
                 DatabaseError);
}

TEST_F(DatabasePoolTest, NoMoreThanFiveReaderConnectionsAreOpened)
{
    // All twelve reads are requested before any is awaited; awaiting each one at once would let a
    // single connection serve them all. The pause keeps each reader busy long enough for the reads
    // to overlap.
    std::vector<QCoro::Task<int>> reads;
    for (int i = 0; i < 12; ++i)
        reads.push_back(pool->asyncRead([](Database& db) {
            QThread::msleep(5);
            return int(count(db));
        }));
    for (auto& read : reads)
        testsupport::runTask(std::move(read));
    // How many reads really overlap depends on scheduling, so only the limits are checked and not
    // an exact number.
    EXPECT_LE(pool->openReaderCount(), 5);
    EXPECT_GE(pool->openReaderCount(), 1);
}

// A write that grows the log past the checkpoint threshold returns before the log is copied
// back; the copy follows on its own, and closing the pool right after such a write loses nothing.
TEST_F(DatabasePoolTest, ALargeWriteIsCheckpointedAfterItReturnsAndCloseKeepsEverything)
{
    const QString path = dir.filePath("test.store");
    const auto writeRows = [](Database& db) {
        const QString name(2000, QLatin1Char('n'));
        for (int i = 0; i < 3000; ++i) // ~6 MB: beyond 1,000 pages of 4 KiB
            db.execute(R"(INSERT INTO "item" ("name") VALUES (?))", {name});
    };
    pool->write(writeRows);
    const QDateTime deadline = QDateTime::currentDateTimeUtc().addSecs(30);
    // New pages go to the log first, so the database file reaches this size only once they are
    // copied back. The names alone hold 3000 * 2000 = 6,000,000 characters. The deadline turns a
    // copy that never comes into a failed check instead of an endless loop.
    while (QFileInfo(path).size() < 6'000'000 && QDateTime::currentDateTimeUtc() < deadline)
        QThread::msleep(20);
    EXPECT_GE(QFileInfo(path).size(), 6'000'000) << "the log was never copied into the database file";

    // This time the pool is closed without waiting for the copy. The reopened file must hold both
    // batches, 2 * 3000 rows.
    pool->write(writeRows);
    pool.reset();
    pool = DatabasePool::open(path);
    EXPECT_EQ(pool->read(count), 6000);
}

// Writes that follow each other faster than the background copy still let the log start over:
// it never holds much more than the catch-up threshold (about 32 MiB).
TEST_F(DatabasePoolTest, BackToBackWritesKeepTheLogBounded)
{
    const QString name(4000, QLatin1Char('n'));
    qint64 largestLog = 0;
    for (int write = 0; write < 100; ++write) { // ~100 MB in all
        pool->write([&](Database& db) {
            for (int i = 0; i < 250; ++i)
                db.execute(R"(INSERT INTO "item" ("name") VALUES (?))", {name});
        });
        // The largest size seen after any write counts, not the last one. The limit of 48,000,000
        // bytes leaves room above 32 MiB, which is 33,554,432 bytes, yet is far below the roughly
        // 100 MB written.
        largestLog = std::max(largestLog, QFileInfo(dir.filePath("test.store-wal")).size());
    }
    EXPECT_LT(largestLog, 48'000'000);
    EXPECT_EQ(pool->read(count), 25000);
}

TEST_F(DatabasePoolTest, WaitingUntilAFileIsClosedLastsAsLongAsAnyPoolHasItOpen)
{
    const QString path = dir.filePath("test.store");
    // The fixture's pool still has the file open, so this short wait has to run out and return
    // false.
    EXPECT_FALSE(DatabasePool::waitUntilClosed(path, std::chrono::milliseconds(20)));
    auto second = DatabasePool::open(path); // a second pool on the same file
    pool.reset();
    EXPECT_FALSE(DatabasePool::waitUntilClosed(path, std::chrono::milliseconds(20)));

    // The last pool goes on another thread while the caller waits.
    std::thread closer([last = std::move(second)]() mutable {
        // The pause lets the wait below begin while the file is still open. The pointer was moved
        // into this closure, so the reset here drops the last reference.
        QThread::msleep(100);
        last.reset();
    });
    EXPECT_TRUE(DatabasePool::waitUntilClosed(path, std::chrono::seconds(10)));
    closer.join();
    // A file that no pool has opened needs no waiting, so even a zero timeout gives true.
    EXPECT_TRUE(DatabasePool::waitUntilClosed(dir.filePath("never-opened.store"), std::chrono::milliseconds(0)));
}
