#include "app/storage/manager/M3UManagerStore.h"

#include "app/model/AttributeKeys.h"
#include "app/model/M3UGroup.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/manager/M3UPlaylistMerge.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/database/M3URows.h"
#include "platform/sql/Database.h"
#include "platform/sql/StoredDate.h"

namespace M3UManagerStore {

using platform::sql::Value;

std::optional<M3U::Playlist> playlistById(Database& db, qint64 id)
{
    return db.fetchOne<M3U::Playlist>(
        QStringLiteral("SELECT %1 FROM \"playlist\" WHERE \"id\" = ?").arg(M3URows::playlistColumns()), {id}, M3URows::playlist);
}

int playlistCount(Database& db)
{
    const auto count = db.fetchOne<qint64>(QStringLiteral("SELECT COUNT(*) FROM \"playlist\""), {},
                                           [](const platform::sql::Row& row) { return row.int64At(0); });
    return int(count.value_or(0));
}

bool touchUpdated(Database& db, qint64 playlistId, const QDateTime& updated)
{
    db.execute(QStringLiteral("UPDATE \"playlist\" SET \"updated\" = ? WHERE \"id\" = ?"),
               {Value(platform::sql::StoredDate::text(updated)), playlistId});
    return db.changes() > 0;
}

std::optional<qint64> locateChannel(Database& db, const M3U::Channel& channel)
{
    const auto idOf = [](const platform::sql::Row& row) { return row.int64At(0); };
    if (channel.id) {
        if (auto id = db.fetchOne<qint64>(QStringLiteral("SELECT \"id\" FROM \"channel\" WHERE \"id\" = ?"), {*channel.id}, idOf))
            return id;
    }
    if (!channel.playlistId)
        return std::nullopt;
    return db.fetchOne<qint64>(QStringLiteral("SELECT \"id\" FROM \"channel\" WHERE \"playlistId\" = ? AND \"urlString\" = ?"),
                               {*channel.playlistId, channel.urlString}, idOf);
}

int maxFavoriteIndex(Database& db, const std::optional<qint64>& playlistId)
{
    const auto maxOf = [](const platform::sql::Row& row) { return row.isNull(0) ? qint64(0) : row.int64At(0); };
    std::optional<qint64> highest;
    if (playlistId)
        highest = db.fetchOne<qint64>(QStringLiteral("SELECT MAX(\"pIndex\") FROM \"channel\" WHERE \"playlistId\" = ?"),
                                      {*playlistId}, maxOf);
    else
        highest = db.fetchOne<qint64>(QStringLiteral("SELECT MAX(\"pIndex\") FROM \"channel\" WHERE \"playlistId\" IS NULL"), {}, maxOf);
    return int(std::max<qint64>(highest.value_or(0), 0));
}

QList<M3U::Channel> markedChannels(Database& db, qint64 playlistId)
{
    const auto rows = db.fetchAll<M3U::Channel>(
        QStringLiteral("SELECT %1 FROM \"channel\" WHERE \"playlistId\" = ? AND (\"pIndex\" != 0 OR \"datePlayed\" IS NOT NULL) "
                       "ORDER BY \"index\"")
            .arg(M3URows::channelColumns()),
        {playlistId}, M3URows::channel);
    return QList<M3U::Channel>(rows.begin(), rows.end());
}

std::optional<M3U::Playlist> storeMergedUpdate(Database& db, qint64 playlistId, const PlaylistDecodeResult& result,
                                               const QDateTime& now)
{
    std::optional<M3U::Playlist> playlist = playlistById(db, playlistId);
    if (!playlist)
        return std::nullopt;
    const QList<M3U::Channel> merged = M3U::mergeChannels(markedChannels(db, playlistId), result.channels);

    const QList<M3U::Group> groupsBefore = playlist->configuration.groups;
    playlist->configuration.size = result.size;
    playlist->configuration.etag = result.etag;
    playlist->configuration.extm3uAttributes = M3U::TextMap();
    if (result.extm3u)
        playlist->configuration.extm3uAttributes.insert(M3U::AttributeKey::xTvgUrl.toString(), result.extm3u->tvgURL);
    playlist->updated = now;
    M3UDatabase::replaceChannels(db, *playlist, merged, playlistId);

    playlist->configuration.groups = M3U::carryGroupFlags(groupsBefore, playlist->configuration.groups);
    M3UDatabase::setConfiguration(db, playlistId, playlist->configuration);
    return playlist;
}

} // namespace M3UManagerStore
