#include "app/storage/database/M3UDatabase.h"

#include "app/model/AttributeKeys.h"
#include "app/model/M3UError.h"
#include "app/model/UrlText.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/database/M3URows.h"
#include "platform/sql/FullTextBulkIndex.h"
#include "platform/sql/Migrator.h"
#include "platform/sql/RecordCoding.h"
#include "platform/sql/StoredDate.h"
#include "platform/sql/StoredJson.h"

#include <functional>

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

// Rows per INSERT statement when channels are stored: 10 parameters each stays far below
// SQLite's limit. The per-statement work (the AUTOINCREMENT counter, the statement journal) is
// then paid once a batch.
constexpr int insertBatchSize = 128;

// The columns the bulk insert writes, in the order it binds them ("id" comes from AUTOINCREMENT).
const char* const insertedColumns = R"("index","title","duration","urlString","attributes","group","httpAttributes","pIndex","datePlayed","playlistId")";
constexpr int insertedColumnCount = 10;

const platform::sql::FullTextIndexedTable channelFullText{QStringLiteral("channel"), QStringLiteral("channel_ft"),
                                                          {QStringLiteral("title")}, QStringLiteral("__channel_ft_ai"),
                                                          QStringLiteral("__channel_ft_bd")};

QString insertSql(int rows)
{
    return platform::sql::RecordCoding::multiRowInsertSql(QStringLiteral(R"(INSERT INTO "channel" (%1))").arg(QLatin1String(insertedColumns)),
                                                          insertedColumnCount, rows);
}

// Binds one new channel row from parameter `first` on, straight from the record.
void bindChannel(platform::sql::Statement& statement, int first, const M3U::Channel& channel, qint64 playlistId)
{
    statement.bindInt64(first, channel.index);
    statement.bindText(first + 1, channel.title.toUtf8());
    statement.bindDouble(first + 2, channel.duration);
    statement.bindText(first + 3, channel.urlString.toUtf8());
    statement.bindText(first + 4, channel.attributes.toJsonUtf8());
    if (const QString* group = channel.attributes.lookup(M3U::AttributeKey::groupTitle))
        statement.bindText(first + 5, group->toUtf8());
    else
        statement.bindNull(first + 5);
    statement.bindText(first + 6, channel.httpAttributes.toJsonUtf8());
    statement.bindInt64(first + 7, channel.pIndex);
    if (channel.datePlayed)
        statement.bindText(first + 8, platform::sql::StoredDate::format(*channel.datePlayed));
    else
        statement.bindNull(first + 8);
    statement.bindInt64(first + 9, playlistId);
}

// New rows for `which` of the channels, in that order, several rows per statement.
void insertChannelRows(Database& db, const QList<M3U::Channel>& channels, const std::vector<qsizetype>& which, qint64 playlistId)
{
    const size_t whole = which.size() - which.size() % insertBatchSize;
    if (whole > 0) {
        platform::sql::Statement& batch = db.cachedStatement(insertSql(insertBatchSize));
        for (size_t start = 0; start < whole; start += insertBatchSize) {
            batch.reset();
            for (int row = 0; row < insertBatchSize; ++row)
                bindChannel(batch, row * insertedColumnCount + 1, channels[which[start + size_t(row)]], playlistId);
            batch.run();
        }
    }
    // The rest one by one: a statement for every remainder size would fill the cache.
    platform::sql::Statement& single = db.cachedStatement(insertSql(1));
    for (size_t i = whole; i < which.size(); ++i) {
        single.reset();
        bindChannel(single, 1, channels[which[i]], playlistId);
        single.run();
    }
}

// Which channels are stored: a later copy of a URL replaces an earlier one (the unique key of
// the table would do it row by row, each replaced row a trip through the full-text triggers).
std::vector<bool> lastCopies(const QList<M3U::Channel>& channels)
{
    QHash<QStringView, qsizetype> last;
    last.reserve(channels.size());
    for (qsizetype i = 0; i < channels.size(); ++i)
        last.insert(channels[i].urlString, i);
    std::vector<bool> kept(size_t(channels.size()), last.size() == channels.size());
    if (last.size() != channels.size()) {
        for (auto it = last.cbegin(); it != last.cend(); ++it)
            kept[size_t(it.value())] = true;
    }
    return kept;
}

void savePlaylist(Database& db, M3U::Playlist& playlist)
{
    platform::sql::RecordCoding::save(db, M3URows::playlistTable, M3URows::playlistRow(playlist), playlist.id);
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
    // The loaded playlist reads a playlist's channels in "index" order: this index hands them
    // over in that order, where a sort of whole rows cost a third of the read.
    migrator.registerMigration(QStringLiteral("v3"), [](Database& db) {
        db.execute(QStringLiteral(R"(CREATE INDEX "channel_on_playlistId_index" ON "channel"("playlistId", "index"))"));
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
    saveChannels(db, channels, *copy.id, false);
    return copy;
}

M3U::Playlist M3UDatabase::insertPlaylist(Database& db, const M3U::Playlist& playlist, ChannelBatches& batches,
                                          qint64 expectedChannels,
                                          const std::function<void(M3U::Playlist&, const PlaylistDecodeResult&)>& complete)
{
    M3U::Playlist copy = playlist;
    savePlaylist(db, copy);
    if (!copy.id)
        throw M3UError::objectPlaylistUnexpectedNilId(copy);
    const qint64 playlistId = *copy.id;
    qsizetype count = 0;
    QStringList groupTitles;
    platform::sql::BulkRowChange change;
    change.insertedRows = expectedChannels;
    // A later copy of a URL takes an earlier one's place through the unique key, as the whole
    // list's write keeps the last copies: the playlist is new, so no row of before is replaced.
    change.insertedRowsReplaceOnlyEachOther = true;
    change.insertRows = [&] {
        std::vector<qsizetype> all;
        while (std::optional<QList<M3U::Channel>> channels = batches.next()) {
            all.resize(size_t(channels->size()));
            for (qsizetype i = 0; i < channels->size(); ++i) {
                all[size_t(i)] = i;
                if (const QString* title = (*channels)[i].attributes.lookup(M3U::AttributeKey::groupTitle))
                    groupTitles.append(*title);
            }
            insertChannelRows(db, *channels, all, playlistId);
            count += channels->size();
        }
    };
    platform::sql::writeWithBulkIndex(db, channelFullText, change);
    complete(copy, batches.rest());
    copy.configuration.numOfChannels = int(count);
    copy.configuration.groups = M3U::Group::groups(groupTitles);
    savePlaylist(db, copy);
    return copy;
}

void M3UDatabase::replaceChannels(Database& db, M3U::Playlist& playlist, const QList<M3U::Channel>& channels, qint64 playlistId)
{
    playlist.configuration.numOfChannels = int(channels.size());
    playlist.configuration.groups = M3U::Group::groups(channels);
    savePlaylist(db, playlist);
    saveChannels(db, channels, playlistId, true);
}

void M3UDatabase::saveChannels(Database& db, const QList<M3U::Channel>& channels, qint64 playlistId, bool replaceStored)
{
    const std::vector<bool> kept = lastCopies(channels);
    std::vector<qsizetype> fresh;
    fresh.reserve(size_t(channels.size()));
    for (qsizetype i = 0; i < channels.size(); ++i) {
        if (!channels[i].id && kept[size_t(i)])
            fresh.push_back(i);
    }

    platform::sql::BulkRowChange change;
    change.insertedRows = qint64(fresh.size());
    if (replaceStored) {
        change.deletedRows = db.fetchInt64(QStringLiteral(R"(SELECT count(*) FROM "channel" WHERE "playlistId" = ?)"), {playlistId}).value_or(0);
    }
    change.deleteRows = [&] {
        if (replaceStored)
            db.execute(QStringLiteral(R"(DELETE FROM "channel" WHERE "playlistId" = ?)"), {playlistId});
        // Channels that keep their id are saved one by one: the row is updated when it still
        // exists, else inserted under that id. A replaced copy with an id loses its row, as the
        // unique key would have taken it. They go before the new rows, which are then all new.
        for (qsizetype i = 0; i < channels.size(); ++i) {
            const M3U::Channel& original = channels[i];
            if (!original.id)
                continue;
            if (!kept[size_t(i)]) {
                db.execute(QStringLiteral(R"(DELETE FROM "channel" WHERE "id" = ?)"), {*original.id});
                continue;
            }
            M3U::Channel channel = original;
            channel.group = channel.attributes.find(M3U::AttributeKey::groupTitle);
            channel.playlistId = playlistId;
            std::optional<qint64> id = channel.id;
            platform::sql::RecordCoding::save(db, M3URows::channelTable, M3URows::channelRow(channel), id);
        }
    };
    // New rows go in list order.
    change.insertRows = [&] { insertChannelRows(db, channels, fresh, playlistId); };
    if (fresh.empty() && !replaceStored) {
        change.deleteRows(); // only single rows: the triggers keep the index
        return;
    }
    platform::sql::writeWithBulkIndex(db, channelFullText, change);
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
    const Value value = datePlayed ? Value(platform::sql::StoredDate::text(*datePlayed)) : Value();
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
    return updateColumn(db, "playlist", "configuration", platform::sql::StoredJson::text(configuration.toJson()), playlistId);
}

bool M3UDatabase::editConfiguration(Database& db, qint64 playlistId,
                                    const std::function<void(M3U::PlaylistConfiguration&)>& edit)
{
    std::optional<M3U::Playlist> stored = db.fetchOne<M3U::Playlist>(
        QStringLiteral("SELECT %1 FROM \"playlist\" WHERE \"id\" = ?").arg(M3URows::playlistColumns()), {playlistId},
        M3URows::playlist);
    if (!stored)
        return false;
    edit(stored->configuration);
    return setConfiguration(db, playlistId, stored->configuration);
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
