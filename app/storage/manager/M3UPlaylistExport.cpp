/*
 * Reads a stored playlist's channels on the database pool and returns them encoded in the
 * requested format.
 */
#include "app/storage/manager/M3UPlaylistExport.h"

#include "app/model/export/M3UEncoder.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/database/M3URequests.h"
#include "platform/sql/DatabasePool.h"

namespace M3UPlaylistExport {

QCoro::Task<QByteArray> exportPlaylist(M3U::Playlist playlist, QString type, std::shared_ptr<platform::sql::DatabasePool> database)
{
    if (!database)
        database = M3UDatabase::shared();
    const std::optional<qint64> id = playlist.id;
    QCoro::Task<QList<M3U::Channel>> read = database->asyncRead([id](platform::sql::Database& db) {
        // A playlist that was not stored has no id and is encoded with an empty channel list.
        return id ? M3UPlaylistReads::channels(db, *id) : QList<M3U::Channel>();
    });
    const QList<M3U::Channel> channels = co_await read;
    co_return M3UEncoder::encode(channels, type, M3UEncoder::exportHeader(playlist));
}

} // namespace M3UPlaylistExport
