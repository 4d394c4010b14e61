#pragma once

#include "app/model/M3UPlaylist.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/ValueObservation.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

// The list of all stored playlists by "order", kept current by observation of the playlist
// database; what the playlists screens show. GUI thread only.
class M3UDataSource : public QObject {
    Q_OBJECT
public:
    using Playlists = QList<M3U::Playlist>;

    explicit M3UDataSource(std::shared_ptr<platform::sql::DatabasePool> database, QObject* parent = nullptr);

    // The one instance, on the playlist database; made on first use (on the GUI thread), kept.
    static M3UDataSource& shared();

    // Absent until the first result has arrived.
    const std::optional<Playlists>& playlists() const { return playlists_; }

signals:
    void playlistsWillChange();
    void playlistsChanged();

private:
    std::optional<Playlists> playlists_;
    std::shared_ptr<platform::sql::SharedObservation<Playlists>> sharedObservation_;
    platform::sql::ObservationHandle cancellable_;
};
