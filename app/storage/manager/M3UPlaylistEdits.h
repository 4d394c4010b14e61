#pragma once

#include "app/model/M3UGroup.h"
#include "app/model/M3UPlaylist.h"
#include "app/model/M3URefreshFrequency.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class CKSubscriptionsProvider;
class Persistence;
namespace platform::sql {
class DatabasePool;
}

namespace M3U {

// The edits the source sheets make to one stored playlist. Each writes only its own field, off
// the calling thread, into the row as stored at that moment: a refresh that ran since the sheet
// opened keeps its count, groups, ETag and date, and a playlist deleted meanwhile is not brought
// back. Each returns false when the playlist's row is gone and throws
// platform::sql::DatabaseError when the write fails. GUI thread callers.
class PlaylistEdits {
public:
    PlaylistEdits(std::shared_ptr<platform::sql::DatabasePool> database, CKSubscriptionsProvider* subscriptions,
                  Persistence* subscriptionStore);

    // The playlist's colour, then that of the first subscription record of the same source (the
    // provider publishes it again). Only the low 24 bits are kept.
    QCoro::Task<bool> setColor(Playlist playlist, qint64 color);
    // An empty text stores none; the text is kept as typed.
    QCoro::Task<bool> setUserAgent(qint64 playlistId, QString userAgent);
    QCoro::Task<bool> setRefreshFrequency(qint64 playlistId, RefreshFrequency frequency);
    // The chosen flags, by name, applied to the groups stored now: a group a refresh removed
    // meanwhile stays removed, one it added keeps its own flag.
    QCoro::Task<bool> setGroupFlags(qint64 playlistId, QList<Group> chosen);

private:
    QCoro::Task<bool> editConfiguration(qint64 playlistId, std::function<void(PlaylistConfiguration&)> edit);

    std::shared_ptr<platform::sql::DatabasePool> database_;
    CKSubscriptionsProvider* subscriptions_;
    Persistence* subscriptionStore_;
};

} // namespace M3U
