#include "app/guide/database/EPGDatabase.h"


#include "platform/sql/DatabaseOpener.h"
#include "platform/sql/DatabasePool.h"
#include "platform/storage/AppDataStorable.h"
#include "platform/sql/Migrator.h"
#include "platform/time/Clock.h"

#include <QDir>

#include <mutex>

namespace {

// Schema "v1" as the stored files have it; every later change goes in a new migration.
const char* const schemaV1 = R"SQL(
CREATE TABLE "TVG" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "url" TEXT NOT NULL,
  "guideId" INTEGER,
  "dateUpdated" DATE,
  "response" TEXT,
  "generatorInfo" TEXT,
  "checksums" TEXT NOT NULL,
  UNIQUE ("url") ON CONFLICT REPLACE);
CREATE TABLE "guide" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "dateUpdated" DATE,
  "updatedTVGId" INTEGER);
CREATE TABLE "channel" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "guideId" INTEGER NOT NULL,
  "channelId" TEXT NOT NULL,
  "displayName" TEXT NOT NULL,
  "icon" TEXT,
  UNIQUE ("guideId", "channelId") ON CONFLICT REPLACE);
CREATE INDEX "index_channel_on_channelId" ON "channel"("channelId");
CREATE TABLE "programInfo" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "guideId" INTEGER NOT NULL,
  "start" DATETIME NOT NULL,
  "stop" DATETIME NOT NULL,
  "title" TEXT NOT NULL,
  "desc" TEXT NOT NULL,
  "channelId" TEXT NOT NULL,
  UNIQUE ("guideId", "channelId", "start", "stop") ON CONFLICT REPLACE);
CREATE TABLE "programDetail" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "programInfoId" INTEGER NOT NULL REFERENCES "programInfo"("id") ON DELETE CASCADE,
  "icon" TEXT,
  "categories" TEXT NOT NULL,
  "credits" TEXT NOT NULL,
  "video" TEXT NOT NULL,
  "audio" TEXT NOT NULL);
CREATE INDEX "index_programDetail_on_programInfoId" ON "programDetail"("programInfoId");
CREATE VIRTUAL TABLE "channel_ft" USING fts4(displayName, content="channel");
CREATE TRIGGER "__channel_ft_bu" BEFORE UPDATE ON "channel" BEGIN
  DELETE FROM "channel_ft" WHERE docid=old.rowid;
END;
CREATE TRIGGER "__channel_ft_bd" BEFORE DELETE ON "channel" BEGIN
  DELETE FROM "channel_ft" WHERE docid=old.rowid;
END;
CREATE TRIGGER "__channel_ft_au" AFTER UPDATE ON "channel" BEGIN
  INSERT INTO "channel_ft"("docid", "displayName") VALUES(new.rowid, new."displayName");
END;
CREATE TRIGGER "__channel_ft_ai" AFTER INSERT ON "channel" BEGIN
  INSERT INTO "channel_ft"("docid", "displayName") VALUES(new.rowid, new."displayName");
END;
INSERT INTO "channel_ft"("channel_ft") VALUES('rebuild');
CREATE VIRTUAL TABLE "programInfo_ft" USING fts4(title, desc, content="programInfo");
CREATE TRIGGER "__programInfo_ft_bu" BEFORE UPDATE ON "programInfo" BEGIN
  DELETE FROM "programInfo_ft" WHERE docid=old.rowid;
END;
CREATE TRIGGER "__programInfo_ft_bd" BEFORE DELETE ON "programInfo" BEGIN
  DELETE FROM "programInfo_ft" WHERE docid=old.rowid;
END;
CREATE TRIGGER "__programInfo_ft_au" AFTER UPDATE ON "programInfo" BEGIN
  INSERT INTO "programInfo_ft"("docid", "title", "desc") VALUES(new.rowid, new."title", new."desc");
END;
%1;
INSERT INTO "programInfo_ft"("programInfo_ft") VALUES('rebuild');
)SQL";

// Part of "v1": the trigger that indexes each new programme.
const char* const programInfoInsertTrigger = R"SQL(CREATE TRIGGER "__programInfo_ft_ai" AFTER INSERT ON "programInfo" BEGIN
  INSERT INTO "programInfo_ft"("docid", "title", "desc") VALUES(new.rowid, new."title", new."desc");
END)SQL";

// The indexes the on-now reads and the matching need, and eager merging of the full-text
// segments, so that re-parsed guides do not pile up deleted entries. No result changes. (An index
// on "start" alone would speed the expiry up but costs every refresh far more: programmes arrive
// channel by channel, so each batch would touch pages all over it.)
const char* const schemaV2 = R"SQL(
CREATE INDEX "index_programInfo_on_channelId_start" ON "programInfo"("channelId", "start");
CREATE INDEX "index_channel_on_displayName" ON "channel"("displayName");
INSERT INTO "programInfo_ft"("programInfo_ft") VALUES('automerge=8');
INSERT INTO "channel_ft"("channel_ft") VALUES('automerge=8');
)SQL";

} // namespace

EPGDatabase::EPGDatabase(std::shared_ptr<platform::sql::DatabasePool> writer) : dbWriter(std::move(writer)) {}

void EPGDatabase::migrate(platform::sql::DatabasePool& pool)
{
    platform::sql::Migrator migrator;
    migrator.registerMigration(QStringLiteral("v1"), [](platform::sql::Database& db) {
        db.execute(QString::fromUtf8(schemaV1).arg(QString::fromUtf8(programInfoInsertTrigger)));
    });
    migrator.registerMigration(QStringLiteral("v2"), [](platform::sql::Database& db) {
        db.execute(QString::fromUtf8(schemaV2));
    });
    migrator.migrate(pool);
}

int EPGDatabase::deleteExpired(int days) const
{
    const auto clock = platform::Clock::current();
    // Calendar days back in the local zone, the same clock time; its local date is the cut-off.
    const QDateTime cutoff = clock->now().toTimeZone(clock->timeZone()).addDays(-days);
    const QString cutoffText = cutoff.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dbWriter->write([&](platform::sql::Database& db) {
        // The unary plus takes away the column's NUMERIC affinity (its declared type is DATETIME):
        // the stored dates are text, and compared as text no row is first tried as a number,
        // which was a third of the cost of finding the expired rows. When most programmes go,
        // the index is rebuilt from those that stay rather than taking each expired one out.
        return int(platform::sql::deleteWithBulkIndex(db, EPG::programInfoFullText, QStringLiteral(R"(+"start" < ?)"),
                                                      {cutoffText}));
    });
}

namespace EPG {

const platform::sql::FullTextIndexedTable programInfoFullText{
    Table::programInfo, QStringLiteral("programInfo_ft"), {QStringLiteral("title"), QStringLiteral("desc")},
    QStringLiteral("__programInfo_ft_ai"), QStringLiteral("__programInfo_ft_bd")};

platform::sql::Configuration guideDatabaseConfiguration()
{
    platform::sql::Configuration configuration;
    // Rows replaced through a unique key must leave the full-text tables too.
    configuration.recursiveTriggers = true;
    // A refresh replaces rows a few at a time through statements that journal the pages they
    // touch: in memory, not in a temporary file.
    configuration.temporaryStorageInMemory = true;
    return configuration;
}

std::shared_ptr<platform::sql::DatabasePool> openEPGDatabase()
{
    const QString folder = platform::storage::AppGroup().directory(
        platform::storage::DirectoryScope::UserData,
        {QStringLiteral("Brenn Library.brennlibrary"), QStringLiteral("EPG")});
    try {
        return platform::sql::openDatabasePool(QDir(folder).filePath(QStringLiteral("database.store")),
                                               &EPGDatabase::migrate, guideDatabaseConfiguration());
    } catch (const std::exception& error) {
        // Not even a fresh file could be made (no space, no access): nothing can be stored.
        qFatal("Unresolved error %s", error.what());
    }
}

std::shared_ptr<platform::sql::DatabasePool> sharedDatabase()
{
    static std::once_flag once;
    static std::shared_ptr<platform::sql::DatabasePool> pool;
    std::call_once(once, [] { pool = openEPGDatabase(); });
    return pool;
}

} // namespace EPG
