/*
 * Opens a migrated playlist database for each test and offers short ways to fill it, read it back
 * and check its full-text index. The make functions only build values in memory, and nothing is
 * stored until insert() is called. The helpers that touch the database go through the one pool
 * made in SetUp, so a test sees what was stored and not the objects it built.
 */
#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/database/M3URequests.h"
#include "tests/support/PlaylistRecords.h"
#include "tests/support/TempHome.h"

#include <QTimeZone>

// A playlist database in a temporary XDG home, opened the way the application opens its own.
class PlaylistDatabaseFixture : public testsupport::TempHomeTest {
protected:
    using Database = platform::sql::Database;

    void SetUp() override
    {
        pool = DatabaseFiles::openDatabase({DatabaseFiles::libraryFolder, DatabaseFiles::m3uFolder}, &M3UDatabase::migrate);
    }

    static M3U::Playlist makePlaylist(const QString& url, int order = 1)
    {
        // The creation date is fixed, so a playlist made from the same url and order has the same
        // values in each run.
        return testsupport::makePlaylist(QUrl(url), QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc()), order, std::nullopt, 0x336699);
    }

    static M3U::Channel makeChannel(const QString& title, const QString& url, std::optional<QString> group = std::nullopt)
    {
        M3U::Channel channel = testsupport::makeChannel(title, url, group);
        channel.attributes.insert(QStringLiteral("tvg-logo"), QStringLiteral("http://logo.example/") + title + ".png");
        return channel;
    }

    M3U::Playlist insert(const M3U::Playlist& playlist, const QList<M3U::Channel>& channels)
    {
        // Go on with the returned playlist, not the argument: it carries the row id that
        // channelsOf() needs.
        return pool->write([&](Database& db) { return M3UDatabase::insertPlaylist(db, playlist, channels); });
    }

    QList<M3U::Channel> channelsOf(qint64 playlistId)
    {
        return pool->read([&](Database& db) { return M3UPlaylistReads::channels(db, playlistId); });
    }

    qint64 count(const QString& sql)
    {
        // The result is dereferenced, so the query has to yield a value, as COUNT(*) does even for
        // an empty table.
        return pool->read([&](Database& db) { return *db.fetchInt64(sql); });
    }

    // FTS4's own check of the index against its content table: throws when they disagree.
    void checkFullTextIndex()
    {
        // The check is spelled as an INSERT, so it needs the writer although it adds no row.
        pool->write([](Database& db) { db.execute(R"(INSERT INTO "channel_ft"("channel_ft") VALUES ('integrity-check'))"); });
    }

    QList<QString> search(const QString& words)
    {
        return pool->read([&](Database& db) {
            // The words are bound as an FTS match expression, so quotes and operators in them have
            // their FTS meaning. Ordering by docid gives the titles a fixed order to compare with.
            const auto titles = db.fetchAll<QString>(R"(SELECT "title" FROM "channel_ft" WHERE "channel_ft" MATCH ? ORDER BY "docid")",
                                                     {words}, [](const platform::sql::Row& row) { return row.textAt(0); });
            return QList<QString>(titles.begin(), titles.end());
        });
    }

    std::shared_ptr<platform::sql::DatabasePool> pool;
};
