#pragma once

#include "app/storage/database/M3URequests.h"
#include "app/storage/database/Query.h"

#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

class EPGManager;
namespace platform::sql {
class DatabasePool;
}

namespace shell {

// Fetches the guides of a playlist as soon as it is stored, as the refresh on activation would:
// a window may stay active for hours, and a new playlist's channels would show "No Program" until
// the next activation. Each guide source of a playlist that was not there before is brought up
// to date (one no stored source has is fetched; a stored one that is not due is left alone),
// unless guides are off. The playlists present when it starts are the activation's.
class NewPlaylistGuides : public QObject {
    Q_OBJECT
public:
    NewPlaylistGuides(EPGManager& guides, std::shared_ptr<platform::sql::DatabasePool> playlists, QObject* parent = nullptr);
    // The first list of playlists has arrived: a playlist stored from now on is a new one.
    bool isWatching() const { return known_.has_value(); }

private:
    void playlistsChanged();

    EPGManager& guides_;
    Query<M3UPlaylistRequest> playlists_;
    std::optional<QSet<qint64>> known_; // none until the first list arrives
};

} // namespace shell
