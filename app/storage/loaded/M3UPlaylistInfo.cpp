#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "app/storage/database/M3UDatabase.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/database/M3URequests.h"
#include "platform/concurrency/RunOffThread.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/sql/DatabasePool.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <tuple>

namespace M3U {

namespace {
Q_LOGGING_CATEGORY(playlistInfoCategory, "corp.velquin.zuml.playlistinfo")

QList<Recent> readRecents(platform::sql::Database& db, const Playlist& playlist)
{
    if (!playlist.id)
        return {};
    return Recent::request(*playlist.id).fetch(db);
}

// One snapshot for both: the history matches the channels it names.
std::pair<QList<Channel>, QList<Recent>> readLists(platform::sql::Database& db, const Playlist& playlist)
{
    return std::make_pair(M3UPlaylistReads::enabledChannels(db, playlist, PlaylistInfo::channelLimit),
                          readRecents(db, playlist));
}

void logFailure(const char* what, const std::exception_ptr& error)
{
    qCDebug(playlistInfoCategory).noquote() << what << platform::ErrorHandle::describe(error);
}
} // namespace

PlaylistInfo::PlaylistInfo(Playlist playlist, std::shared_ptr<platform::sql::DatabasePool> database, Manager* manager,
                           QObject* parent)
    : QObject(parent), database_(database ? std::move(database) : M3UDatabase::shared()), manager_(manager),
      observed_(new Observed(this)), playlist_(std::move(playlist))
{
    followManager();
    load(playlist_);
}

PlaylistInfo::PlaylistInfo(Playlist playlist, Loading loading, std::shared_ptr<platform::sql::DatabasePool> database,
                           Manager* manager, QObject* parent)
    : QObject(parent), database_(database ? std::move(database) : M3UDatabase::shared()), manager_(manager),
      observed_(new Observed(this)), playlist_(std::move(playlist))
{
    followManager();
    if (loading == Loading::now)
        load(playlist_);
    else
        loadInBackground(playlist_);
}

PlaylistInfo::PlaylistInfo(Playlist playlist, QList<Channel> channels, QList<Recent> recents,
                           std::shared_ptr<platform::sql::DatabasePool> database, Manager* manager, QObject* parent)
    : QObject(parent), database_(database ? std::move(database) : M3UDatabase::shared()), manager_(manager),
      observed_(new Observed(this)), playlist_(std::move(playlist))
{
    followManager();
    apply(std::move(channels), std::move(recents));
}

PlaylistInfo::~PlaylistInfo()
{
    // Ten thousand channels take longer than a frame to free: where this holds the last reference
    // to the lists (a screen that showed them has gone first), they go on the thread pool.
    platform::concurrency::releaseOffThread(std::move(channels_), std::move(categories_), std::move(recents_));
}

std::unique_ptr<PlaylistInfo> PlaylistInfo::copy() const
{
    return std::make_unique<PlaylistInfo>(playlist_, channels_, recents_, database_, manager_);
}

Manager& PlaylistInfo::manager() const
{
    return manager_ ? *manager_ : Manager::shared();
}

void PlaylistInfo::setChannel(std::optional<Channel> channel)
{
    channel_ = channel;
    emit channelChanged();
    observed_->channel = std::move(channel);
    emit observed_->channelChanged();
}

void PlaylistInfo::setPlaylist(Playlist playlist, Loading loading)
{
    playlist_ = std::move(playlist);
    emit playlistChanged();
    if (loading == Loading::now)
        load(playlist_);
    else
        loadInBackground(playlist_);
}

QList<Recent> PlaylistInfo::fetchRecents(const Playlist& playlist) const
{
    return database_->read([&](platform::sql::Database& db) { return readRecents(db, playlist); });
}

void PlaylistInfo::load(const Playlist& playlist)
{
    loads_.supersede();
    try {
        auto [channels, recents] = database_->read([&](platform::sql::Database& db) { return readLists(db, playlist); });
        apply(std::move(channels), std::move(recents));
    } catch (...) {
        logFailure("playlist load failed:", std::current_exception());
    }
}

QCoro::Task<> PlaylistInfo::loadInBackground(Playlist playlist)
{
    const auto ticket = loads_.begin(this);
    using Grouped = std::tuple<QList<Channel>, QList<Recent>, QList<Category>>;
    Grouped lists;
    try {
        // Grouping ten thousand channels takes a while: the reader does it too.
        QCoro::Task<Grouped> read = database_->asyncRead([playlist](platform::sql::Database& db) {
            auto [channels, recents] = readLists(db, playlist);
            QList<Category> categories = groupCategories(channels);
            return Grouped(std::move(channels), std::move(recents), std::move(categories));
        });
        lists = co_await read;
    } catch (...) {
        logFailure("playlist load failed:", std::current_exception());
        co_return;
    }
    PlaylistInfo* self = ticket.target();
    if (!self)
        co_return; // gone, or a newer load has been asked for
    self->applyGrouped(std::move(std::get<0>(lists)), std::move(std::get<1>(lists)), std::move(std::get<2>(lists)));
}

void PlaylistInfo::storeLists(QList<Recent> recents, QList<Channel> channels, QList<Category> categories)
{
    recents_ = std::move(recents);
    emit recentsChanged();
    channels_ = std::move(channels);
    emit channelsChanged();
    categories_ = std::move(categories);
    emit categoriesChanged();
}

void PlaylistInfo::markChannelsUpdated()
{
    observed_->channelsUpdated = true;
    emit observed_->channelsUpdatedChanged();
}

void PlaylistInfo::apply(QList<Channel> channels, QList<Recent> recents)
{
    QList<Category> categories = groupCategories(channels);
    applyGrouped(std::move(channels), std::move(recents), std::move(categories));
}

void PlaylistInfo::applyGrouped(QList<Channel> channels, QList<Recent> recents, QList<Category> categories)
{
    storeLists(std::move(recents), std::move(channels), std::move(categories));
    // Always a later turn: right after creation the current channel is still unset.
    QMetaObject::invokeMethod(
        this,
        [this] {
            playlistUpdated_ = playlist_.updated;
            emit playlistUpdatedChanged();
            std::optional<Channel> current = lastPlayedChannel();
            if (!current && !channels_.isEmpty())
                current = channels_.constFirst();
            setChannel(std::move(current));
            markChannelsUpdated();
        },
        Qt::QueuedConnection);
}

std::optional<Channel> PlaylistInfo::lastPlayedChannel() const
{
    const Channel* latest = nullptr;
    for (const Channel& channel : channels_)
        if (channel.datePlayed && (!latest || *channel.datePlayed > *latest->datePlayed))
            latest = &channel; // strictly later: the first of equal dates stays
    if (!latest)
        return std::nullopt;
    return *latest;
}

void PlaylistInfo::toggleFavorite(const Channel& channel)
{
    runEdit(QPointer<PlaylistInfo>(this), channel, true);
}

void PlaylistInfo::deleteChannel(const Channel& channel)
{
    runEdit(QPointer<PlaylistInfo>(this), channel, false);
}

QCoro::Task<> PlaylistInfo::runEdit(QPointer<PlaylistInfo> self, Channel channel, bool favorite)
{
    if (!self)
        co_return;
    Manager& manager = self->manager();
    const Playlist playlist = self->playlist_;
    std::exception_ptr failure;
    try {
        QCoro::Task<Channel> write = favorite ? manager.toggleFavorite(channel, playlist) : manager.markDeleted(channel);
        const Channel saved = co_await write;
        // With a manager of its own the model has already followed the edit (followEdit).
        if (self && !self->manager_) {
            QCoro::Task<> swap = self->replace(channel, saved);
            co_await swap;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        platform::Utility::handle(platform::ErrorHandle::describe(failure), std::nullopt, platform::ErrorPolicy::alert());
}

void PlaylistInfo::followManager()
{
    // Edits made elsewhere (the recently deleted list putting a channel back, the favourites
    // screen) reach an open grid or channel list at once, not at the next load.
    if (manager_)
        connect(manager_, &Manager::channelEdited, this, &PlaylistInfo::followEdit);
}

void PlaylistInfo::followEdit(const Channel& saved)
{
    if (!saved.id || (saved.playlistId && playlist_.id && *saved.playlistId != *playlist_.id))
        return;
    for (const Channel& channel : std::as_const(channels_))
        if (channel.id == saved.id) {
            replace(channel, saved);
            return;
        }
}

QCoro::Task<> PlaylistInfo::replace(Channel old, Channel changed)
{
    QPointer<PlaylistInfo> self(this);
    const Playlist playlist = playlist_;
    QList<Recent> recents;
    try {
        QCoro::Task<QList<Recent>> read = database_->asyncRead([playlist](platform::sql::Database& db) {
            return readRecents(db, playlist);
        });
        recents = co_await read;
    } catch (...) {
        logFailure("play history read failed:", std::current_exception());
    }
    if (!self)
        co_return;
    // The lists as they are now: another edit may have landed during the read.
    QList<Channel> channels = self->channels_;
    for (Channel& channel : channels)
        if (channel.id == old.id)
            channel = changed;
    QList<Category> categories = groupCategories(channels);
    self->storeLists(std::move(recents), std::move(channels), std::move(categories));
    self->markChannelsUpdated();
}

} // namespace M3U
