// The thumbnail index file: schema, one row per link, the stored forms and the read of all rows.
#include "app/indexing/M3UIndexingDatabase.h"

#include "platform/sql/DatabaseError.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/Migrator.h"

#include "tests/app/indexing/IndexingTestSupport.h"
#include "tests/support/Tasks.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::sql::Database;
using namespace indexingtest;

namespace {
struct StoredRow {
    qint64 id;
    QString url;
    qint64 status;
    QString dimension;
};

std::vector<StoredRow> storedRows(M3UIndexingDatabase& database)
{
    return database.dbWriter()->read([](Database& db) {
        return db.fetchAll<StoredRow>(R"(SELECT "id", "videoURL", "screenshotStatus", "videoDimension" FROM "ThumbInfo" ORDER BY "id")", {},
                                      [](const platform::sql::Row& row) {
                                          return StoredRow{row.int64(u"id"), row.text(u"videoURL"),
                                                           row.int64(u"screenshotStatus"), row.text(u"videoDimension")};
                                      });
    });
}

std::vector<M3UIndexingThumbInfo> readAll(M3UIndexingDatabase& database)
{
    return testsupport::runTask(database.asyncFetchAll());
}
} // namespace

TEST(M3UIndexingDatabaseTest, OpensWithItsTableAndIndexAndMigratesOnce)
{
    QTemporaryDir folder;
    {
        M3UIndexingDatabase database(folder.path());
        EXPECT_TRUE(readAll(database).empty());
    }
    M3UIndexingDatabase database(folder.path());
    EXPECT_TRUE(QFileInfo::exists(QDir(folder.path()).filePath("indexing.store")));
    const auto schema = database.dbWriter()->read([](Database& db) {
        QStringList names;
        for (const QString& name : db.fetchAll<QString>(R"(SELECT "name" FROM sqlite_master WHERE "tbl_name" = 'ThumbInfo' ORDER BY "name")", {},
                                                        [](const platform::sql::Row& row) { return row.textAt(0); }))
            names << name;
        return std::make_pair(names, platform::sql::Migrator::appliedMigrations(db));
    });
    EXPECT_TRUE(schema.first.contains("index_ThumbInfo_on_videoURL")) << schema.first.join(",").toStdString();
    EXPECT_TRUE(schema.first.contains("ThumbInfo"));
    EXPECT_EQ(schema.second, QStringList{"v1"});
}

TEST(M3UIndexingDatabaseTest, ASecondSaveOfAURLReplacesItsRowWithANewId)
{
    QTemporaryDir folder;
    M3UIndexingDatabase database(folder.path());
    database.save(thumbInfo("http://127.0.0.1:1/a.ts"));
    database.save(thumbInfo("http://127.0.0.1:1/b.ts"));
    const qint64 firstId = storedRows(database).front().id;
    database.save(thumbInfo("http://127.0.0.1:1/a.ts", M3UIndexingScreenshotStatus::openFileFailed, {0, 0}, 0, 0));

    const auto rows = storedRows(database);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].url, "http://127.0.0.1:1/a.ts");
    EXPECT_GT(rows[1].id, firstId);
    EXPECT_EQ(rows[1].status, -1);
    EXPECT_EQ(rows[1].dimension, "[0,0]");

    const auto records = readAll(database);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], thumbInfo("http://127.0.0.1:1/b.ts"));
    EXPECT_EQ(records[1], thumbInfo("http://127.0.0.1:1/a.ts", M3UIndexingScreenshotStatus::openFileFailed, {0, 0}, 0, 0));
    EXPECT_EQ(storedRows(database)[0].dimension, "[1920,1080]");
}

TEST(M3UIndexingDatabaseTest, DeletesTheRowsOfGivenURLsOnly)
{
    QTemporaryDir folder;
    M3UIndexingDatabase database(folder.path());
    orvanetest::LogCapture log;
    for (const char* url : {"http://127.0.0.1:1/a.ts", "http://127.0.0.1:1/b.ts", "http://127.0.0.1:1/c.ts"})
        database.save(thumbInfo(url));
    testsupport::runTask(database.asyncDeleteRecords({QUrl("http://127.0.0.1:1/a.ts"), QUrl("http://127.0.0.1:1/gone.ts"),
                                                      QUrl("http://u:secret@127.0.0.1:1/c.ts?password=hunter2")}));
    const auto records = readAll(database);
    ASSERT_EQ(records.size(), 2u); // the credentials make a different URL: c stays
    EXPECT_EQ(records[0].videoURL, QUrl("http://127.0.0.1:1/b.ts"));
    EXPECT_TRUE(log.contains("Delete http://127.0.0.1:1/gone.ts done."));
    EXPECT_TRUE(log.contains("Save record done."));
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("secret")) << line.toStdString();
        EXPECT_FALSE(line.contains("hunter2")) << line.toStdString();
    }
}

TEST(M3UIndexingDatabaseTest, ARowThatDoesNotDecodeVoidsTheWholeRead)
{
    struct Case {
        const char* name;
        qint64 status;
        const char* dimension;
    } cases[] = {{"unknown status", 7, "[1,1]"}, {"size is no array", 0, "{\"w\":1}"}, {"size of one number", 0, "[1]"},
                 {"size is no JSON", -1, "[1,"}};
    for (const Case& c : cases) {
        QTemporaryDir folder;
        M3UIndexingDatabase database(folder.path());
        database.save(thumbInfo("http://127.0.0.1:1/good.ts"));
        database.dbWriter()->write([&](Database& db) {
            db.execute(R"(INSERT INTO "ThumbInfo" ("videoURL", "loadingTime", "screenshotStatus", "videoDimension", "fps") VALUES (?, 1, ?, ?, 25))",
                       {QStringLiteral("http://127.0.0.1:1/bad.ts"), c.status, QString::fromUtf8(c.dimension)});
        });
        EXPECT_THROW(readAll(database), platform::sql::DatabaseError) << c.name;
    }
}

TEST(M3UIndexingDatabaseTest, ADamagedFileIsMovedAsideAndMadeAfresh)
{
    QTemporaryDir folder;
    QFile damaged(QDir(folder.path()).filePath("indexing.store"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    M3UIndexingDatabase database(folder.path());
    database.save(thumbInfo("http://127.0.0.1:1/a.ts"));
    EXPECT_EQ(readAll(database).size(), 1u);
    EXPECT_GE(QDir(folder.path()).entryList(QDir::Files).filter("indexing.store").size(), 2);
}
