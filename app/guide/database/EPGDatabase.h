#pragma once

#include "platform/sql/Database.h"
#include "platform/sql/FullTextBulkIndex.h"

#include <QString>

#include <memory>

namespace platform::sql {
class DatabasePool;
} // namespace platform::sql

// The guide database ("database.store" in "EPG" of the data folder): sources, guides, guide
// channels, programmes and details, with full-text tables kept in step by triggers.
class EPGDatabase {
public:
    explicit EPGDatabase(std::shared_ptr<platform::sql::DatabasePool> dbWriter);

    std::shared_ptr<platform::sql::DatabasePool> dbWriter;

    // Registers "v1" (the tables) and "v2" (the indexes the reads need) and applies what the
    // file has not had yet. Throws DatabaseError.
    static void migrate(platform::sql::DatabasePool& pool);

    // Deletes the programmes that start before the local calendar day `days` days back (their
    // details and full-text entries follow) in one transaction; returns how many. Throws.
    int deleteExpired(int days) const;
};

namespace EPG {
// The shared guide database, opened (and migrated) once on first use from any thread.
std::shared_ptr<platform::sql::DatabasePool> sharedDatabase();
// Opens the guide database file; a damaged file is moved aside and recreated.
std::shared_ptr<platform::sql::DatabasePool> openEPGDatabase();
// How the guide database's connections are set up.
platform::sql::Configuration guideDatabaseConfiguration();

// Table and column names the outside world (the stored file) defines.
namespace Table {
inline const QString tvg = QStringLiteral("TVG");
inline const QString guide = QStringLiteral("guide");
inline const QString channel = QStringLiteral("channel");
inline const QString programInfo = QStringLiteral("programInfo");
inline const QString programDetail = QStringLiteral("programDetail");
} // namespace Table

// The programmes' full-text table and the triggers that keep it in step, which bulk writes and
// the expiry set aside for one transaction (platform::sql::writeWithBulkIndex).
extern const platform::sql::FullTextIndexedTable programInfoFullText;
} // namespace EPG
