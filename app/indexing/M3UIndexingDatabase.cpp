/*
 * Stores thumbnail indexing results in the ThumbInfo table of a pooled SQL database. The
 * constructor opens the pool with migrate() as its schema step, and the other methods then work
 * through that pool or through a Database the caller already holds. Saving and deleting log their
 * failures and carry on, while reads let exceptions reach the caller.
 */
#include "app/indexing/M3UIndexingDatabase.h"

#include "app/storage/database/DatabaseFiles.h"

#include "platform/net/HttpClient.h"
#include "platform/sql/DatabaseOpener.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/Migrator.h"

#include <QDir>

using platform::sql::Database;
using platform::sql::DatabasePool;

M3UIndexingDatabase::M3UIndexingDatabase(const QString& directory)
    : log_(QStringLiteral("indexing"))
    , pool_(platform::sql::openDatabasePool(QDir(directory).filePath(fileName), &M3UIndexingDatabase::migrate))
{
}

void M3UIndexingDatabase::migrate(DatabasePool& pool)
{
    platform::sql::Migrator migrator;
    migrator.registerMigration(QStringLiteral("v1"), &DatabaseFiles::createThumbInfoTable);
    migrator.migrate(pool);
}

void M3UIndexingDatabase::save(const M3UIndexingThumbInfo& info) const
{
    try {
        pool_->write([&](Database& db) {
            // The values are bound by position, so their order must follow the column list.
            db.execute(QStringLiteral(R"(INSERT INTO "ThumbInfo" ("videoURL", "loadingTime", "screenshotStatus", "videoDimension", "fps")
                                         VALUES (?, ?, ?, ?, ?))"),
                       {M3UIndexingThumbInfo::urlText(info.videoURL), qint64(info.loadingTime),
                        int(info.screenshotStatus), M3UIndexingThumbInfo::encodeDimension(info.videoDimension),
                        qint64(info.fps)});
        });
        qCDebug(log_.category()) << "Save record done.";
    } catch (const std::exception& error) {
        // The caller is not told of a failure; the record is simply not stored.
        qCDebug(log_.category()).noquote() << QStringLiteral("Save error: %1.").arg(QString::fromUtf8(error.what()));
    }
}

namespace {
void deleteRows(const platform::Logger& log, Database& db, const std::vector<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        // Logs get the redacted address, while the query needs the full text, in the same
        // urlText() form that save() wrote, to find the row.
        const QString shown = platform::net::redactedUrl(url);
        // The try is inside the loop so that one failing address does not stop the rest or throw
        // out of the surrounding write. An address with no row also counts as done.
        try {
            db.execute(QStringLiteral(R"(DELETE FROM "ThumbInfo" WHERE "videoURL" = ?)"), {M3UIndexingThumbInfo::urlText(url)});
            qCDebug(log.category()).noquote() << QStringLiteral("Delete %1 done.").arg(shown);
        } catch (const std::exception& error) {
            qCDebug(log.category()).noquote()
                << QStringLiteral("Delete %1 error: %2.").arg(shown, QString::fromUtf8(error.what()));
        }
    }
}

std::vector<M3UIndexingThumbInfo> fetchRows(Database& db)
{
    return M3UIndexingDatabase::fetchAll(db);
}
} // namespace

void M3UIndexingDatabase::deleteRecords(Database& db, const std::vector<QUrl>& urls) const
{
    // Runs on the caller's connection, and so within whatever transaction is open on it.
    deleteRows(log_, db, urls);
}

QCoro::Task<> M3UIndexingDatabase::asyncDeleteRecords(std::vector<QUrl> urls) const
{
    // Copies: the task may outlive this value.
    auto pool = pool_;
    auto log = log_;
    // The closure owns its logger and list of addresses, so nothing in the write refers back to
    // this object.
    auto deleting = pool->asyncWrite([log, urls = std::move(urls)](Database& db) { deleteRows(log, db, urls); });
    try {
        co_await deleting;
    } catch (const std::exception&) {
        // The transaction itself could not be opened: the rows stay until the next start.
    }
}

std::vector<M3UIndexingThumbInfo> M3UIndexingDatabase::fetchAll(Database& db)
{
    // The query sets no order, so callers must not rely on one.
    return db.fetchAll<M3UIndexingThumbInfo>(QStringLiteral(R"(SELECT * FROM "ThumbInfo")"), {},
                                             [](const platform::sql::Row& row) { return M3UIndexingThumbInfo::fromRow(row); });
}

std::vector<M3UIndexingThumbInfo> M3UIndexingDatabase::readAll() const
{
    return pool_->read(&fetchRows);
}

QCoro::Task<std::vector<M3UIndexingThumbInfo>> M3UIndexingDatabase::asyncFetchAll() const
{
    // The pool is copied into the coroutine for the same reason as in asyncDeleteRecords(), but a
    // failed read is rethrown at the co_await and passes to whoever awaits this task.
    auto pool = pool_;
    auto reading = pool->asyncRead(&fetchRows);
    auto rows = co_await reading;
    co_return rows;
}
