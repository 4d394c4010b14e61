#pragma once

#include "app/playlists/PlaylistSection.h"
#include "app/playlists/PlaylistState.h"
#include "app/playlists/PlaylistsServices.h"

#include "platform/settings/AppDefaults.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

// The state of the list of sources: its sections (rebuilt whenever the stored playlists or the
// subscription records change), the clock its tiles' times are told against, which source a
// sheet or alert is up for, and what the manager is updating or restoring. GUI thread only.
class PlaylistsModel : public QObject {
    Q_OBJECT
public:
    // The clock advances this often, and whenever the default playlist setting is written.
    static constexpr std::chrono::seconds tick{30};

    explicit PlaylistsModel(PlaylistsServices services, QObject* parent = nullptr);

    const PlaylistsServices& services() const { return services_; }
    M3U::Manager& manager() const { return services_.manager; }

    // Absent until the playlist database has answered once.
    bool hasLoaded() const;
    // No playlist is stored (subscription records alone don't count).
    bool isEmpty() const;
    const QList<PlaylistSection>& sections() const { return sections_; }
    // This device's identity: the per-device token read as a UUID; none when it is missing, is no
    // UUID or cannot be read.
    std::optional<QUuid> deviceIdentity() const;

    const QDateTime& currentDate() const { return currentDate_; }
    void setCurrentDate(const QDateTime& date);

    const PlaylistState& state() const { return state_; }
    void updateState(const std::function<void(PlaylistState&)>& change);

    // Being updated: the manager's list holds a record equal in every field.
    bool isUpdating(const M3U::Playlist& playlist) const;
    // An update of a playlist with the same id runs already.
    bool isUpdatingSameId(const M3U::Playlist& playlist) const;
    bool isRestoring(const Subscription& subscription) const;

    // The record a tile stands for, as the store holds it now.
    std::optional<Subscription> subscription(qint64 id) const;

    platform::settings::AppDefaults<std::optional<QUrl>> defaultChannelPlaylist;
    platform::settings::AppDefaults<std::optional<QString>> defaultChannelPlaylistCategoryFilter;
    platform::settings::AppDefaults<bool> defaultChannelPlaylistFavoriteFilter;
    platform::settings::AppDefaults<bool> developerModeEnabled;

signals:
    // The loaded state or the sections changed.
    void sectionsChanged();
    void currentDateChanged();
    void stateChanged();
    // Something a tile shows apart from its record changed: updates, restores, the default playlist.
    void tilesChanged();

private:
    void rebuild();

    PlaylistsServices services_;
    QList<PlaylistSection> sections_;
    QDateTime currentDate_;
    PlaylistState state_;
    QTimer clock_;
};
