#include "app/storage/M3UDatabase.h"

#include "app/model/AttributeKeys.h"
#include "app/model/JsonText.h"
#include "app/model/M3UError.h"
#include "app/model/UrlText.h"
#include "app/storage/DatabaseFiles.h"
#include "app/storage/M3URequests.h"
#include "platform/sql/Migrator.h"
#include "platform/sql/RecordCoding.h"

using platform::sql::Database;
using platform::sql::DatabasePool;
using platform::sql::Value;

namespace {

// The tables of migration "v2". Every name is quoted: "order", "index" and "group" are keywords.
const char* const createPlaylistTable = R"(CREATE TABLE "playlist" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "type" TEXT NOT NULL,
    "url" TEXT NOT NULL,
    "title" TEXT NOT NULL,
    "order" INTEGER NOT NULL,
    "created" DATE NOT NULL,
    "updated" DATE NOT NULL,
    "isShared" BOOLEAN NOT NULL,
    "color" INTEGER,
    "configuration" TEXT NOT NULL,
    "profile" TEXT NOT NULL,
    UNIQUE ("type", "url") ON CONFLICT REPLACE))";

const char* const createChannelTable = R"(CREATE TABLE "channel" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "index" INTEGER NOT NULL,
    "title" TEXT NOT NULL,
    "duration" DOUBLE NOT NULL,
    "urlString" TEXT NOT NULL,
    "attributes" TEXT NOT NULL,
    "group",
    "httpAttributes" TEXT NOT NULL,
    "pIndex" INTEGER NOT NULL,
    "datePlayed" INTEGER,
    "playlistId" INTEGER NOT NULL REFERENCES "playlist"("id") ON DELETE CASCADE,
    UNIQUE ("playlistId", "urlString") ON CONFLICT REPLACE))";

// An external-content index: it holds no copy of the titles, and the triggers keep it in step.
// The pool turns recursive triggers on, so rows that ON CONFLICT REPLACE deletes leave it too.
const char* const createChannelFullTextTable = R"(CREATE VIRTUAL TABLE "channel_ft" USING fts4(content="channel", "title");
CREATE TRIGGER "__channel_ft_bu" BEFORE UPDATE ON "channel" BEGIN
    DELETE FROM "channel_ft" WHERE "docid" = old."rowid";
END;
CREATE TRIGGER "__channel_ft_bd" BEFORE DELETE ON "channel" BEGIN
    DELETE FROM "channel_ft" WHERE "docid" = old."rowid";
END;
CREATE TRIGGER "__channel_ft_au" AFTER UPDATE ON "channel" BEGIN
    INSERT INTO "channel_ft"("docid", "title") VALUES (new."rowid", new."title");
END;
CREATE TRIGGER "__channel_ft_ai" AFTER INSERT ON "channel" BEGIN
    INSERT INTO "channel_ft"("docid", "title") VALUES (new."rowid", new."title");
END;
INSERT INTO "channel_ft"("channel_ft") VALUES ('rebuild'))";

// What the favourites, history and recently deleted requests search by. Partial indexes hold
// only the few rows they find (most channels are neither favourite, played nor deleted), so
// storing a large playlist hardly pays for them.
const char* const createRequestIndexes = R"(
CREATE INDEX "channel_on_favorite" ON "channel"("pIndex") WHERE "pIndex" > 0;
CREATE INDEX "channel_on_deleted" ON "channel"("pIndex") WHERE "pIndex" < 0;
CREATE INDEX "channel_on_datePlayed" ON "channel"("datePlayed") WHERE "datePlayed" IS NOT NULL;
CREATE INDEX "channel_on_playlistId_datePlayed" ON "channel"("playlistId", "datePlayed") WHERE "datePlayed" IS NOT NULL)";

// Rows per INSERT statement when channels are stored: 11 columns each stays far below SQLite's
// limit on parameters.
constexpr int insertBatchSize = 128;

// The columns of a record row, primary key left out, in the record's column order.
std::vector<platform::sql::Column> rowColumns(const QStringList& names, const QVariantList& values)
{
    std::vector<platform::sql::Column> columns;
    columns.reserve(size_t(names.size()));
    for (qsizetype i = 1; i < names.size(); ++i)
        columns.emplace_back(names[i], Value::fromVariant(values[i]));
    return columns;
}

void savePlaylist(Database& db, M3U::Playlist& playlist)
{
    platform::sql::RecordCoding::save(db, M3U::Playlist::tableName(), rowColumns(M3U::Playlist::columnNames(), playlist.rowValues()), playlist.id);
}

bool updateColumn(Database& db, const char* table, const char* column, const Value& value, qint64 id)
{
    db.execute(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"id\" = ?").arg(QLatin1String(table), QLatin1String(column)), {value, id});
    return db.changes() > 0;
}

} // namespace

const std::shared_ptr<DatabasePool>& M3UDatabase::shared()
{
    // A function-local static is initialised once even when threads race to it; never released.
    static const auto* pool = new std::shared_ptr<DatabasePool>(DatabaseFiles::openM3UDatabase());
    return *pool;
}

void M3UDatabase::migrate(DatabasePool& pool)
{
    platform::sql::Migrator migrator;
    migrator.registerMigration(QStringLiteral("v2"), [](Database& db) {
        db.execute(QString::fromUtf8(createPlaylistTable));
        db.execute(QString::fromUtf8(createChannelTable));
        db.execute(QString::fromUtf8(createChannelFullTextTable));
        db.execute(QString::fromUtf8(createRequestIndexes));
    });
    migrator.migrate(pool);
}

M3U::Playlist M3UDatabase::insertPlaylist(Database& db, const M3U::Playlist& playlist, const QList<M3U::Channel>& channels)
{
    M3U::Playlist copy = playlist;
    copy.configuration.numOfChannels = int(channels.size());
    copy.configuration.groups = M3U::Group::groups(channels);
    savePlaylist(db, copy);
    if (!copy.id)
        throw M3UError::objectPlaylistUnexpectedNilId(copy);
    saveChannels(db, channels, *copy.id);
    return copy;
}

void M3UDatabase::replaceChannels(Database& db, M3U::Playlist& playlist, const QList<M3U::Channel>& channels, qint64 playlistId)
{
    playlist.configuration.numOfChannels = int(channels.size());
    playlist.configuration.groups = M3U::Group::groups(channels);
    savePlaylist(db, playlist);
    db.execute(QStringLiteral(R"(DELETE FROM "channel" WHERE "playlistId" = ?)"), {playlistId});
    saveChannels(db, channels, playlistId);
}

void M3UDatabase::saveChannels(Database& db, const QList<M3U::Channel>& channels, qint64 playlistId)
{
    const QStringList& names = M3U::Channel::columnNames();
    const int columnCount = int(names.size());
    QString columnList;
    QString rowMarks;
    for (const auto& name : names) {
        columnList += (columnList.isEmpty() ? QString() : QStringLiteral(",")) + platform::sql::RecordCoding::quoted(name);
        rowMarks += rowMarks.isEmpty() ? QStringLiteral("(?") : QStringLiteral(",?");
    }
    rowMarks += QLatin1Char(')');
    const auto insertStatement = [&](int rows) -> platform::sql::Statement& {
        QStringList marks;
        for (int i = 0; i < rows; ++i)
            marks << rowMarks;
        return db.cachedStatement(QStringLiteral("INSERT INTO \"channel\" (%1) VALUES %2").arg(columnList, marks.join(QLatin1Char(','))));
    };

    // New rows go in batches, several rows per statement: the per-statement work of SQLite (the
    // AUTOINCREMENT counter, the trigger programs) is then paid once a batch. Rows of one
    // statement are inserted in order, so a duplicate URL still replaces the earlier row.
    std::vector<Value> batch;
    batch.reserve(size_t(insertBatchSize * columnCount));
    const auto flush = [&] {
        const int rows = int(batch.size()) / columnCount;
        if (rows > 0)
            insertStatement(rows).bind(batch).run();
        batch.clear();
    };
    for (const auto& original : channels) {
        M3U::Channel channel = original;
        channel.group = channel.attributes.find(M3U::AttributeKey::groupTitle);
        channel.playlistId = playlistId;
        if (channel.id) {
            // A channel that keeps its id is saved: its row is updated when it still exists.
            flush();
            std::optional<qint64> id = channel.id;
            platform::sql::RecordCoding::save(db, M3U::Channel::tableName(), rowColumns(names, channel.rowValues()), id);
            continue;
        }
        for (const QVariant& value : channel.rowValues())
            batch.push_back(Value::fromVariant(value));
        if (int(batch.size()) == insertBatchSize * columnCount)
            flush();
    }
    flush();
}

int M3UDatabase::deletePlaylists(Database& db, const QUrl& url)
{
    db.execute(QStringLiteral(R"(DELETE FROM "playlist" WHERE "url" = ?)"), {model::urlText(url)});
    return db.changes();
}

std::optional<M3U::Playlist> M3UDatabase::playlist(Database& db, const QUrl& url)
{
    return M3UPlaylistReads::filter(db, url);
}

bool M3UDatabase::setFavoritePosition(Database& db, qint64 channelId, int pIndex)
{
    return updateColumn(db, "channel", "pIndex", pIndex, channelId);
}

bool M3UDatabase::markRecentlyDeleted(Database& db, qint64 channelId, bool deleted)
{
    return updateColumn(db, "channel", "pIndex", deleted ? -1 : 0, channelId);
}

bool M3UDatabase::setDatePlayed(Database& db, qint64 channelId, const std::optional<QDateTime>& datePlayed)
{
    const Value value = datePlayed ? Value(platform::sql::RecordCoding::encodeDate(*datePlayed)) : Value();
    return updateColumn(db, "channel", "datePlayed", value, channelId);
}

bool M3UDatabase::setTitle(Database& db, qint64 playlistId, const QString& title)
{
    return updateColumn(db, "playlist", "title", title, playlistId);
}

bool M3UDatabase::setColor(Database& db, qint64 playlistId, qint64 color)
{
    return updateColumn(db, "playlist", "color", color, playlistId);
}

bool M3UDatabase::setConfiguration(Database& db, qint64 playlistId, const M3U::PlaylistConfiguration& configuration)
{
    return updateColumn(db, "playlist", "configuration", model::jsonText(configuration.toJson()), playlistId);
}

platform::sql::ObservationHandle M3UDatabase::observeRecents(qint64 playlistId, platform::sql::ObservationScheduling scheduling,
                                                             std::function<void(const platform::sql::DatabaseError&)> onError,
                                                             std::function<void(const QList<M3U::Recent>&)> onChange,
                                                             const std::shared_ptr<DatabasePool>& reader)
{
    const M3UPlaylistRecentsRequest request = M3U::Recent::request(playlistId);
    return platform::sql::ValueObservation<QList<M3U::Recent>>([request](Database& db) { return request.fetch(db); })
        .removeDuplicates()
        .start(reader, scheduling, std::move(onError), std::move(onChange));
}
