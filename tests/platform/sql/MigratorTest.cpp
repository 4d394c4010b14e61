// Migrations: each once per file, in order, all-or-nothing, with deferred foreign-key checks.
#include "platform/sql/DatabasePool.h"
#include "platform/sql/Migrator.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace platform::sql;

namespace {
// Counts how often each migration body runs. The bodies hold this, so the object must outlive the
// migrators it hands out. Each call builds a new migrator with the same names, so a body can be
// skipped only because of what the database has recorded.
struct Counting {
    int parents = 0;
    int children = 0;
    Migrator migrator()
    {
        Migrator migrator;
        migrator.registerMigration("v1", [this](Database& db) {
            ++parents;
            db.execute(R"(CREATE TABLE "parent" ("id" INTEGER PRIMARY KEY))");
        });
        migrator.registerMigration("v2", [this](Database& db) {
            ++children;
            db.execute(R"(CREATE TABLE "child" ("id" INTEGER PRIMARY KEY, "parentId" INTEGER REFERENCES "parent"("id")))");
        });
        return migrator;
    }
};
} // namespace

TEST(Migrator, AppliesEachMigrationOnceAcrossOpenings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.store");
    Counting counting;
    {
        // The second call finds both names recorded through the same pool. The scope then closes
        // that pool, so the third call, on a new one, depends on what the file kept.
        auto pool = DatabasePool::open(path);
        counting.migrator().migrate(*pool);
        counting.migrator().migrate(*pool);
    }
    auto pool = DatabasePool::open(path);
    counting.migrator().migrate(*pool);
    EXPECT_EQ(counting.parents, 1);
    EXPECT_EQ(counting.children, 1);
    EXPECT_EQ(pool->read(Migrator::appliedMigrations), (QStringList{"v1", "v2"}));
}

TEST(Migrator, AFailingMigrationRollsBackAndStopsTheOnesAfterIt)
{
    QTemporaryDir dir;
    auto pool = DatabasePool::open(dir.filePath("m.store"));
    bool thirdRan = false;
    Migrator migrator;
    migrator.registerMigration("v1", [](Database& db) { db.execute(R"(CREATE TABLE "a" ("id" INTEGER PRIMARY KEY))"); });
    // The first statement works and the second fails, so "b" has to disappear again. "v1" was
    // finished before and keeps both its table and its record.
    migrator.registerMigration("v2", [](Database& db) {
        db.execute(R"(CREATE TABLE "b" ("id" INTEGER PRIMARY KEY))");
        db.execute(R"(CREATE TABLE "a" ("id" INTEGER PRIMARY KEY))"); // exists: fails
    });
    migrator.registerMigration("v3", [&](Database&) { thirdRan = true; });
    EXPECT_THROW(migrator.migrate(*pool), DatabaseError);
    EXPECT_FALSE(thirdRan);
    pool->read([](Database& db) {
        EXPECT_TRUE(db.tableExists("a"));
        EXPECT_FALSE(db.tableExists("b"));
        EXPECT_EQ(Migrator::appliedMigrations(db), QStringList{"v1"});
    });
}

TEST(Migrator, ForeignKeysAreCheckedWhenTheBodyEndsNotWhileItRuns)
{
    QTemporaryDir dir;
    auto pool = DatabasePool::open(dir.filePath("m.store"));
    Migrator migrator;
    // Child 1 refers to parent 7 before the parent table even exists. With foreign keys enforced
    // during the body, this insert would fail at once.
    migrator.registerMigration("ordered", [](Database& db) {
        db.execute(R"(CREATE TABLE "child" ("id" INTEGER PRIMARY KEY, "parentId" INTEGER REFERENCES "parent"("id")))");
        db.execute(R"(INSERT INTO "child" VALUES (1, 7))"); // its parent comes next
        db.execute(R"(CREATE TABLE "parent" ("id" INTEGER PRIMARY KEY))");
        db.execute(R"(INSERT INTO "parent" VALUES (7))");
    });
    // No parent 99 ever appears, so this migration fails at the check after its body. Child 2 is
    // rolled back, which leaves the count below at 1.
    migrator.registerMigration("dangling", [](Database& db) { db.execute(R"(INSERT INTO "child" VALUES (2, 99))"); });
    // A try block is used because the error's code is examined. FAIL covers the case of no
    // exception and leaves the test.
    try {
        migrator.migrate(*pool);
        FAIL() << "a dangling reference must fail its migration";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    pool->read([](Database& db) {
        EXPECT_EQ(Migrator::appliedMigrations(db), QStringList{"ordered"});
        EXPECT_EQ(db.fetchInt64(R"(SELECT count(*) FROM "child")"), 1);
    });
    // Foreign keys are enforced again afterwards.
    EXPECT_THROW(pool->write([](Database& db) { db.execute(R"(INSERT INTO "child" VALUES (3, 99))"); }), DatabaseError);
}
