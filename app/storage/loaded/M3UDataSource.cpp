#include "app/storage/loaded/M3UDataSource.h"

#include "app/storage/database/M3UDatabase.h"
#include "app/storage/database/M3URequests.h"

M3UDataSource::M3UDataSource(std::shared_ptr<platform::sql::DatabasePool> database, QObject* parent)
    : QObject(parent)
{
    using Observation = platform::sql::ValueObservation<Playlists>;
    sharedObservation_ = platform::sql::SharedObservation<Playlists>::make(
        std::move(database), Observation([](platform::sql::Database& db) { return M3UPlaylistRequest().fetch(db); }));
    // An error ends the subscription without a message; the list keeps its last value.
    cancellable_ = sharedObservation_->subscribe(nullptr, [this](const Playlists& playlists) {
        if (playlists_ && *playlists_ == playlists)
            return;
        emit playlistsWillChange();
        playlists_ = playlists;
        emit playlistsChanged();
    });
}

M3UDataSource& M3UDataSource::shared()
{
    static auto* instance = new M3UDataSource(M3UDatabase::shared());
    return *instance;
}
