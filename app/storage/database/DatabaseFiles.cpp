#include "app/storage/database/DatabaseFiles.h"

#include "app/storage/database/M3UDatabase.h"
#include "platform/storage/AppDataStorable.h"

#include <QDir>
#include <QtGlobal>

namespace DatabaseFiles {

using platform::sql::DatabaseError;
using platform::sql::DatabasePool;

namespace {
platform::sql::Configuration poolConfiguration()
{
    platform::sql::Configuration configuration;
    // Rows replaced through a unique key must leave the full-text tables too.
    configuration.recursiveTriggers = true;
    // A playlist of 100,000 channels or a large guide is written in one transaction: a cache that
    // holds it writes each page to the log once.
    configuration.writerCacheSizeKiB = 64 * 1024;
    // Replacing a playlist's channels reuses the pages its old rows freed: each statement
    // journals them, in memory rather than through a temporary file.
    configuration.temporaryStorageInMemory = true;
    return configuration;
}
} // namespace

QString databasePath(const QStringList& folder)
{
    const QString directory = platform::storage::AppGroup().directory(platform::storage::DirectoryScope::UserData, folder);
    return QDir(directory).filePath(fileName);
}

std::shared_ptr<DatabasePool> openDatabasePool(const QString& path, const platform::sql::MigrationStep& migrate)
{
    try {
        return platform::sql::openDatabasePool(path, migrate, poolConfiguration());
    } catch (const std::exception& error) {
        // Not even a fresh file could be made (no space, no access): nothing can be stored.
        qFatal("Unresolved error %s", error.what());
    }
}

std::shared_ptr<DatabasePool> openDatabase(const QStringList& folder, const platform::sql::MigrationStep& migrate)
{
    return DatabaseFiles::openDatabasePool(databasePath(folder), migrate);
}

std::shared_ptr<DatabasePool> openM3UDatabase()
{
    return openDatabase({libraryFolder, m3uFolder}, &M3UDatabase::migrate);
}

void createThumbInfoTable(platform::sql::Database& db)
{
    db.execute(QStringLiteral(R"(CREATE TABLE "ThumbInfo" (
        "id" INTEGER PRIMARY KEY AUTOINCREMENT,
        "videoURL" TEXT,
        "loadingTime" INTEGER,
        "screenshotStatus" INTEGER,
        "videoDimension" TEXT,
        "fps" INTEGER,
        UNIQUE ("videoURL") ON CONFLICT REPLACE);
    CREATE INDEX "index_ThumbInfo_on_videoURL" ON "ThumbInfo" ("videoURL"))"));
}

} // namespace DatabaseFiles
