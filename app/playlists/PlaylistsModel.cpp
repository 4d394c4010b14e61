#include "app/playlists/PlaylistsModel.h"

#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/webservice/M3UToken.h"

#include "platform/errors/Logger.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/time/Clock.h"

namespace keys = platform::settings::keys;
namespace defaults = platform::settings::defaults;

namespace {
QDateTime now()
{
    return platform::Clock::current()->now();
}
} // namespace

PlaylistsModel::PlaylistsModel(PlaylistsServices services, QObject* parent)
    : QObject(parent),
      defaultChannelPlaylist(std::nullopt, keys::iptvDefaultChannelPlaylist),
      defaultChannelPlaylistCategoryFilter(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter),
      defaultChannelPlaylistFavoriteFilter(defaults::iptvDefaultChannelPlaylistFavoriteFilter, keys::iptvDefaultChannelPlaylistFavoriteFilter),
      developerModeEnabled(defaults::mainDeveloperMode, keys::mainDeveloperMode),
      services_(services), currentDate_(now())
{
    connect(&services_.playlists, &M3UDataSource::playlistsChanged, this, &PlaylistsModel::rebuild);
    connect(&services_.subscriptions, &CKSubscriptionsProvider::subscriptionsChanged, this, &PlaylistsModel::rebuild);
    connect(&services_.manager, &M3U::Manager::playlistsInUpdatingChanged, this, &PlaylistsModel::tilesChanged);
    connect(&services_.manager, &M3U::Manager::subscriptionsInRestoringChanged, this, &PlaylistsModel::tilesChanged);
    connect(&platform::settings::SettingsNotifier::instance(), &platform::settings::SettingsNotifier::changed, this,
            [this](const QString& key) {
                if (key == keys::iptvDefaultChannelPlaylist) {
                    setCurrentDate(now());
                    emit tilesChanged();
                } else if (key == keys::mainDeveloperMode) {
                    emit tilesChanged();
                }
            });
    // Precise, so a tick comes within the second it is due.
    clock_.setTimerType(Qt::PreciseTimer);
    clock_.setInterval(tick);
    connect(&clock_, &QTimer::timeout, this, [this] { setCurrentDate(now()); });
    clock_.start();
    services_.subscriptions.performFetch();
    rebuild();
}

bool PlaylistsModel::hasLoaded() const
{
    return services_.playlists.playlists().has_value();
}

bool PlaylistsModel::isEmpty() const
{
    const auto& playlists = services_.playlists.playlists();
    return playlists && playlists->isEmpty();
}

std::optional<QUuid> PlaylistsModel::deviceIdentity() const
{
    std::optional<QString> token;
    try {
        token = services_.deviceToken.storedValue();
    } catch (const std::exception& error) {
        static const platform::Logger log(QStringLiteral("playlists"));
        log.error(QStringLiteral("The device token cannot be read: %1").arg(QString::fromUtf8(error.what())));
        return std::nullopt;
    }
    if (!token)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(*token);
    return uuid.isNull() ? std::nullopt : std::optional<QUuid>(uuid);
}

void PlaylistsModel::rebuild()
{
    const auto& playlists = services_.playlists.playlists();
    QList<PlaylistSection> next = playlists && !playlists->isEmpty()
        ? PlaylistSection::build(*playlists, services_.subscriptions.subscriptions(), deviceIdentity())
        : QList<PlaylistSection>{};
    sections_ = std::move(next);
    emit sectionsChanged();
}

void PlaylistsModel::setCurrentDate(const QDateTime& date)
{
    currentDate_ = date;
    emit currentDateChanged();
}

void PlaylistsModel::updateState(const std::function<void(PlaylistState&)>& change)
{
    PlaylistState next = state_;
    change(next);
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

bool PlaylistsModel::isUpdating(const M3U::Playlist& playlist) const
{
    return services_.manager.playlistsInUpdating().contains(playlist);
}

bool PlaylistsModel::isUpdatingSameId(const M3U::Playlist& playlist) const
{
    for (const M3U::Playlist& updating : services_.manager.playlistsInUpdating())
        if (updating.id == playlist.id)
            return true;
    return false;
}

bool PlaylistsModel::isRestoring(const Subscription& subscription) const
{
    for (const Subscription& restoring : services_.manager.subscriptionsInRestoring())
        if (subscription.id ? restoring.id == subscription.id : restoring == subscription)
            return true;
    return false;
}

std::optional<Subscription> PlaylistsModel::subscription(qint64 id) const
{
    for (const Subscription& record : services_.subscriptions.subscriptions())
        if (record.id == id)
            return record;
    return std::nullopt;
}
