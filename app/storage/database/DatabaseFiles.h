#pragma once

#include "platform/sql/DatabaseOpener.h"
#include "platform/sql/DatabasePool.h"

#include <QString>
#include <QStringList>

#include <memory>

// Where the application's database files live and how each is opened: all in the user-data
// folder of the shared storage area, each folder created on first use.
namespace DatabaseFiles {

inline const QString libraryFolder = QStringLiteral("Brenn Library.brennlibrary");
inline const QString m3uFolder = QStringLiteral("M3U");
inline const QString epgFolder = QStringLiteral("EPG");
inline const QString fileName = QStringLiteral("database.store");

// The path of "database.store" in the user-data folder with these components (created).
QString databasePath(const QStringList& folder);

// Opens a database file with the pool configuration every database of ours shares and runs its
// migration step. A damaged file is moved aside and recreated (the user is told); when even a
// fresh file cannot be made the program stops with "Unresolved error " and the error.
std::shared_ptr<platform::sql::DatabasePool> openDatabase(const QStringList& folder, const platform::sql::MigrationStep& migrate);
std::shared_ptr<platform::sql::DatabasePool> openDatabasePool(const QString& path, const platform::sql::MigrationStep& migrate);

// The playlist database, migrated by M3UDatabase::migrate.
std::shared_ptr<platform::sql::DatabasePool> openM3UDatabase();

// The body of the thumbnail index database's migration "v1": the table "ThumbInfo".
void createThumbInfoTable(platform::sql::Database& db);

} // namespace DatabaseFiles
