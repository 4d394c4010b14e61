#pragma once

#include "app/indexing/M3UIndexingThumbInfo.h"

#include "platform/errors/Logger.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

namespace platform::sql {
class Database;
class DatabasePool;
}

// The probe results of one playlist: "indexing.store" in the playlist's thumbnail folder, one
// row per link URL (a new result of a URL replaces its row). Shared by the probing tasks' threads
// and the GUI thread; every member is made with the value.
class M3UIndexingDatabase {
public:
    static inline const QString fileName = QStringLiteral("indexing.store");

    // Opens (creating when missing) the file in `directory` and migrates it. A file that cannot be
    // opened or migrated is moved aside and made afresh; throws DatabaseError when even that fails.
    explicit M3UIndexingDatabase(const QString& directory);

    static void migrate(platform::sql::DatabasePool& pool);

    // One write transaction on the calling thread; a failure is logged and dropped.
    void save(const M3UIndexingThumbInfo& info) const;
    // Inside the caller's write transaction: the row of each URL, in order; a failure of one URL
    // is logged and the others go on.
    void deleteRecords(platform::sql::Database& db, const std::vector<QUrl>& urls) const;
    // Deletes the rows of `urls` in one write transaction on the database's writer thread; a
    // transaction that cannot be opened drops the deletion.
    QCoro::Task<> asyncDeleteRecords(std::vector<QUrl> urls) const;

    // Every row, in table order, on a reader thread. Throws DatabaseError, also when one row
    // does not decode.
    QCoro::Task<std::vector<M3UIndexingThumbInfo>> asyncFetchAll() const;
    // The same on the calling thread (never the GUI thread).
    std::vector<M3UIndexingThumbInfo> readAll() const;
    static std::vector<M3UIndexingThumbInfo> fetchAll(platform::sql::Database& db);

    const std::shared_ptr<platform::sql::DatabasePool>& dbWriter() const { return pool_; }
    const platform::Logger& log() const { return log_; }

private:
    platform::Logger log_;
    std::shared_ptr<platform::sql::DatabasePool> pool_;
};
