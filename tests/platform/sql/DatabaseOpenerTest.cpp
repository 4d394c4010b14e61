// A damaged file never stops the program: it is moved aside and a fresh one made, once.
#include "platform/sql/DatabaseOpener.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/Migrator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::sql;

namespace {
// The table is created without IF NOT EXISTS, so "v1" fails on a file that already has a "t" but
// no record of the migration. The failing-migration test below depends on this.
void migrate(DatabasePool& pool)
{
    Migrator migrator;
    migrator.registerMigration("v1", [](Database& db) { db.execute(R"(CREATE TABLE "t" ("id" INTEGER PRIMARY KEY))"); });
    migrator.migrate(pool);
}

QStringList damagedFiles(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList({"*.damaged-*"}, QDir::Files);
}

// Collects notices for as long as it lives. The handler holds this, so the destructor has to clear
// it, or a later notice would be pushed into a destroyed vector.
struct NoticeRecorder {
    std::vector<DamagedDatabaseNotice> notices;
    NoticeRecorder()
    {
        DamagedDatabaseNotices::setHandler([this](const DamagedDatabaseNotice& notice) { notices.push_back(notice); });
    }
    ~NoticeRecorder() { DamagedDatabaseNotices::setHandler(nullptr); }
};
} // namespace

TEST(DatabaseOpener, AFileThatIsNoDatabaseIsMovedAsideAndAFreshOneCreated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.store");
    {
        // 4096 bytes of 'x' lack the header that an SQLite file starts with. The inner scope
        // closes the file before the opener gets to it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    NoticeRecorder recorder;
    auto pool = openDatabasePool(path, migrate);
    EXPECT_TRUE(pool->read([](Database& db) { return db.tableExists("t"); }));
    ASSERT_EQ(damagedFiles(dir).size(), 1);
    QFile moved(dir.filePath(damagedFiles(dir).first()));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray(4096, 'x')) << "the damaged file must be kept";
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].path, path);

    pool.reset();
    openDatabasePool(path, migrate); // healthy now: nothing moved, nobody told
    EXPECT_EQ(damagedFiles(dir).size(), 1);
    EXPECT_EQ(recorder.notices.size(), 1u);
}

TEST(DatabaseOpener, AFileWhoseMigrationFailsIsMovedAside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.store");
    // The temporary pool ends with this statement and leaves a valid database whose "t" has no
    // migration recorded, so "v1" then runs into the existing table.
    DatabasePool::open(path)->write([](Database& db) { db.execute(R"(CREATE TABLE "t" ("legacy" TEXT))"); });
    NoticeRecorder recorder;
    auto pool = openDatabasePool(path, migrate);
    EXPECT_EQ(pool->read(Migrator::appliedMigrations), QStringList{"v1"});
    EXPECT_EQ(damagedFiles(dir).size(), 1);
    EXPECT_EQ(recorder.notices.size(), 1u);
}

TEST(DatabaseOpener, ANoticeWaitsForAHandlerAndIsToldOnce)
{
    // Posted while no handler is set, so the notice has to be kept until the first setHandler call
    // below delivers it.
    DamagedDatabaseNotices::post({"a", "b", "c"});
    int told = 0;
    DamagedDatabaseNotices::setHandler([&](const DamagedDatabaseNotice& notice) {
        ++told;
        EXPECT_EQ(notice.movedTo, "b");
    });
    // This handler raises the same counter, so a second delivery would make told 2.
    DamagedDatabaseNotices::setHandler([&](const DamagedDatabaseNotice&) { ++told; });
    DamagedDatabaseNotices::setHandler(nullptr);
    EXPECT_EQ(told, 1);
}
