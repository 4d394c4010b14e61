#include "app/storage/database/M3URequests.h"

#include "app/model/UrlText.h"
#include "app/storage/database/M3URows.h"
#include "platform/sql/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <unordered_map>

using platform::sql::Database;
using platform::sql::Row;

namespace {
// SQLite reads a negative LIMIT as "no limit".
qint64 limitOf(int maxLength)
{
    return std::max(0, maxLength);
}

QList<M3U::Recent> fetchRecents(Database& db, const QString& condition, const QString& order, std::vector<platform::sql::Value> values)
{
    const QString sql = QStringLiteral("SELECT %1 FROM \"channel\" JOIN \"playlist\" ON \"playlist\".\"id\" = \"channel\".\"playlistId\" "
                                       "WHERE %2 ORDER BY %3 LIMIT ?")
                            .arg(M3URows::joinedColumns(), condition, order);
    // Rows of one playlist carry the same playlist columns within this read: decode each once
    // (a configuration with its groups costs far more to decode than a channel).
    std::unordered_map<qint64, M3U::Playlist> playlists;
    const int channelCount = M3URows::channelColumnCount();
    const auto rows = db.fetchAll<M3U::Recent>(sql, values, [&](const Row& row) {
        const qint64 playlistId = row.int64At(channelCount);
        auto it = playlists.find(playlistId);
        if (it == playlists.end())
            it = playlists.emplace(playlistId, M3URows::playlist(row.slice(channelCount, row.columnCount() - channelCount))).first;
        return M3U::Recent{M3URows::channel(row.slice(0, channelCount)), it->second};
    });
    return QList<M3U::Recent>(rows.begin(), rows.end());
}
} // namespace

M3UPlaylistRequest::Value M3UPlaylistRequest::fetch(Database& db) const
{
    const auto rows = db.fetchAll<M3U::Playlist>(
        QStringLiteral("SELECT %1 FROM \"playlist\" ORDER BY \"order\"").arg(M3URows::playlistColumns()), {}, M3URows::playlist);
    return Value(rows.begin(), rows.end());
}

M3UFavoriteRequest::Value M3UFavoriteRequest::fetch(Database& db) const
{
    const auto channels = db.fetchAll<M3U::Channel>(
        QStringLiteral("SELECT %1 FROM \"channel\" WHERE \"pIndex\" > 0 ORDER BY \"channel\".\"id\"").arg(M3URows::channelColumns()), {},
        M3URows::channel);
    Value favorites;
    favorites.reserve(qsizetype(channels.size()));
    // Favourites of one playlist share its row: read each playlist once per fetch.
    std::unordered_map<qint64, std::optional<M3U::Playlist>> playlists;
    const QString playlistSql = QStringLiteral("SELECT %1 FROM \"playlist\" WHERE \"id\" = ?").arg(M3URows::playlistColumns());
    for (const auto& channel : channels) {
        std::optional<M3U::Playlist> playlist;
        if (channel.playlistId) {
            auto it = playlists.find(*channel.playlistId);
            if (it == playlists.end())
                it = playlists.emplace(*channel.playlistId, db.fetchOne<M3U::Playlist>(playlistSql, {*channel.playlistId}, M3URows::playlist)).first;
            playlist = it->second;
        }
        favorites.push_back({channel, std::move(playlist)});
    }
    return favorites;
}

M3URecentRequest::Value M3URecentRequest::fetch(Database& db) const
{
    return fetchRecents(db, QStringLiteral("\"channel\".\"datePlayed\" IS NOT NULL"), QStringLiteral("\"channel\".\"datePlayed\" DESC"),
                        {limitOf(maxLength)});
}

M3URecentlyDeletedRequest::Value M3URecentlyDeletedRequest::fetch(Database& db) const
{
    // The partial index finds the deleted rows; only their ids are sorted, and only the hundred
    // kept are read whole with their playlists ("+" keeps the planner off walking the whole table
    // in id order for them).
    return fetchRecents(db,
                        QStringLiteral("\"channel\".\"id\" IN (SELECT \"id\" FROM \"channel\" WHERE \"pIndex\" < 0 "
                                       "ORDER BY +\"id\" LIMIT ?)"),
                        QStringLiteral("\"channel\".\"id\""), {limitOf(maxLength), limitOf(maxLength)});
}

M3UPlaylistRecentsRequest::Value M3UPlaylistRecentsRequest::fetch(Database& db) const
{
    return fetchRecents(db, QStringLiteral("\"channel\".\"playlistId\" = ? AND \"channel\".\"datePlayed\" IS NOT NULL"),
                        QStringLiteral("\"channel\".\"datePlayed\" DESC"), {playlistId, limitOf(maxLength)});
}

M3UPlaylistRecentsRequest M3U::Recent::request(qint64 playlistId)
{
    return M3UPlaylistRecentsRequest{playlistId};
}

namespace M3UPlaylistReads {

QList<M3U::Playlist> fetchAll(Database& db)
{
    const auto rows = db.fetchAll<M3U::Playlist>(
        QStringLiteral("SELECT %1 FROM \"playlist\" ORDER BY \"id\"").arg(M3URows::playlistColumns()), {}, M3URows::playlist);
    return QList<M3U::Playlist>(rows.begin(), rows.end());
}

std::optional<M3U::Playlist> fetchMatching(Database& db, const QUrl& url)
{
    return db.fetchOne<M3U::Playlist>(
        QStringLiteral("SELECT %1 FROM \"playlist\" WHERE \"url\" = ? ORDER BY \"id\" LIMIT 1").arg(M3URows::playlistColumns()),
        {model::urlText(url)}, M3URows::playlist);
}

std::optional<M3U::Playlist> filter(Database& db, const QUrl& url)
{
    try {
        return fetchMatching(db, url);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QList<M3U::Channel> channels(Database& db, qint64 playlistId)
{
    const auto rows = db.fetchAll<M3U::Channel>(
        QStringLiteral("SELECT %1 FROM \"channel\" WHERE \"playlistId\" = ? ORDER BY \"index\"").arg(M3URows::channelColumns()),
        {playlistId}, M3URows::channel);
    return QList<M3U::Channel>(rows.begin(), rows.end());
}

QList<M3U::Channel> enabledChannels(Database& db, const M3U::Playlist& playlist, int limit, std::optional<int> offset)
{
    QJsonArray enabled;
    for (const auto& group : playlist.configuration.groups) {
        if (group.enabled)
            enabled.append(group.name);
    }
    // The names go in as one JSON array: a playlist can have more groups than SQLite allows
    // parameters.
    const QString names = QString::fromUtf8(QJsonDocument(enabled).toJson(QJsonDocument::Compact));
    const auto rows = db.fetchAll<M3U::Channel>(
        QStringLiteral("SELECT %1 FROM \"channel\" WHERE \"playlistId\" = ? "
                       "AND (\"group\" IN (SELECT \"value\" FROM json_each(?)) OR \"group\" IS NULL) "
                       "ORDER BY \"index\" LIMIT ? OFFSET ?")
            .arg(M3URows::channelColumns()),
        {playlist.id.value_or(-1), names, limitOf(limit), std::max(0, offset.value_or(0))}, M3URows::channel);
    return QList<M3U::Channel>(rows.begin(), rows.end());
}

} // namespace M3UPlaylistReads
