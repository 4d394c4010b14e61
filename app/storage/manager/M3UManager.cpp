#include "app/storage/manager/M3UManager.h"

#include "app/model/AttributeKeys.h"
#include "app/model/M3UError.h"
#include "app/model/download/M3UDecoder.h"
#include "app/model/formats/M3UPlaylistDecoder.h"
#include "app/stb/STBDecoder.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/manager/M3UManagerLog.h"
#include "app/storage/manager/M3UManagerStore.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/subscriptions/Persistence.h"
#include "app/storage/subscriptions/SubscriptionRecordEdit.h"
#include "app/xtream/XTCDecoder.h"
#include "platform/concurrency/RunOffThread.h"
#include "platform/sql/DatabasePool.h"
#include "platform/time/Clock.h"

#include <QCoroSignal>
#include <QPointer>

#include <exception>
#include <utility>

namespace M3U {

namespace {

QDateTime now()
{
    return platform::Clock::current()->now();
}

// What a playlist takes from its source's decode result, besides the channels.
void takeDecodeResult(Playlist& playlist, const PlaylistDecodeResult& result)
{
    playlist.configuration.size = result.size;
    playlist.configuration.etag = result.etag;
    if (result.extm3u)
        playlist.configuration.extm3uAttributes.insert(AttributeKey::xTvgUrl.toString(), result.extm3u->tvgURL);
}

Playlist makePlaylist(PlaylistType type, const QUrl& url, const std::optional<QString>& title, int order,
                      const QDateTime& created, qint64 color, bool shared, const PlaylistDecodeResult& result)
{
    Playlist playlist = Playlist::make(type, url, title, order, created, color, shared);
    playlist.updated = now();
    takeDecodeResult(playlist, result);
    return playlist;
}

// A task that has nothing left to do.
QCoro::Task<> done()
{
    co_return;
}

const char* messageFor(ManagerError::Kind kind)
{
    switch (kind) {
    case ManagerError::Kind::channelNotFound:
        return "The channel is no longer in the playlist.";
    }
    return "";
}

} // namespace

ManagerError::ManagerError(Kind kind) : std::runtime_error(messageFor(kind)), kind_(kind) {}

Manager& Manager::shared()
{
    static Manager* const instance = [] {
        Services services{M3UDatabase::shared(), &CKSubscriptionsProvider::shared(), &Persistence::shared(),
                          &Token::device(),     &Token::shared(),                  Kordal()};
        return new Manager(std::move(services));
    }();
    return *instance;
}

Manager::Manager(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), observed_(new Observed(this))
{
    if (services_.deviceToken && services_.subscriptions)
        observeSubscriptions(*services_.deviceToken);
}

// --- observable state: every write notifies, changed or not

void Manager::setIsDuringCKRestoring(bool value)
{
    isDuringCKRestoring_ = value;
    emit isDuringCKRestoringChanged(value);
    observed_->isDuringCKRestoring = value;
    emit observed_->isDuringCKRestoringChanged(value);
}

void Manager::setSubscriptionsInRestoring(QList<Subscription> value)
{
    subscriptionsInRestoring_ = std::move(value);
    emit subscriptionsInRestoringChanged();
}

void Manager::setPlaylistsInUpdating(QList<Playlist> value)
{
    playlistsInUpdating_ = std::move(value);
    emit playlistsInUpdatingChanged(playlistsInUpdating_);
    observed_->playlistsInUpdating = playlistsInUpdating_;
    emit observed_->playlistsInUpdatingChanged(playlistsInUpdating_);
    setIsInUpdating(!playlistsInUpdating_.isEmpty());
}

void Manager::setIsInUpdating(bool value)
{
    isInUpdating_ = value;
    emit isInUpdatingChanged(value);
    observed_->isInUpdating = value;
    emit observed_->isInUpdatingChanged(value);
}

M3UDecoder Manager::decoder() const
{
    const Kordal& kordal = services_.kordal;
    return M3UDecoder(kordal.isConfigured() ? std::optional<QUrl>(kordal.domainURL()) : std::nullopt);
}

// --- tokens

void Manager::registerTokens()
{
    Token* device = services_.deviceToken;
    Token* shared = services_.sharedToken;
    const Kordal kordal = services_.kordal;
    if (!device || !shared)
        return;
    [](Kordal kordal, Token* device, Token* shared) -> QCoro::Task<> {
        try {
            QCoro::Task<> first = kordal.registerToken(*device);
            co_await first;
            QCoro::Task<> second = kordal.registerToken(*shared);
            co_await second;
        } catch (...) {
            managerlog::failure(managerlog::tokenRegistration(), std::current_exception());
        }
    }(kordal, device, shared);
}

// --- subscribe and unsubscribe

namespace {
bool isListed(const CKSubscriptionsProvider& provider, const Playlist& playlist)
{
    for (const Subscription& record : provider.subscriptions())
        if (CKSubscriptionsProvider::matches(record, playlist))
            return true;
    return false;
}
} // namespace

QCoro::Task<> Manager::waitUntilListed(Playlist playlist)
{
    CKSubscriptionsProvider* provider = services_.subscriptions;
    // Checked and listened for in the same turn of the event loop: no list slips between.
    while (!isListed(*provider, playlist)) {
        QCoro::Task<std::optional<std::tuple<>>> next =
            qCoro(provider, &CKSubscriptionsProvider::subscriptionsChanged, publishTimeout);
        if (!co_await next)
            co_return;
    }
}

QCoro::Task<int> Manager::checkNotSubscribed(QUrl url)
{
    auto pool = services_.database;
    QCoro::Task<std::optional<Playlist>> existingRead = pool->asyncRead([url](platform::sql::Database& db) {
        return M3UPlaylistReads::fetchMatching(db, url);
    });
    if (co_await existingRead)
        throw M3UError::subscribePlaylistAlreadyExist();
    QCoro::Task<int> countRead = pool->asyncRead([](platform::sql::Database& db) { return M3UManagerStore::playlistCount(db); });
    co_return co_await countRead;
}

QCoro::Task<Playlist> Manager::store(Playlist playlist, PlaylistDecodeResult result)
{
    auto shared = std::make_shared<const PlaylistDecodeResult>(std::move(result));
    QCoro::Task<Playlist> write = services_.database->asyncWrite([playlist, shared](platform::sql::Database& db) {
        return M3UDatabase::insertPlaylist(db, playlist, shared->channels);
    });
    Playlist stored = co_await write;
    // Freeing a hundred thousand channels takes longer than a frame: the last reference held
    // here goes to the thread pool.
    platform::concurrency::releaseOffThread(std::move(shared));
    co_return stored;
}

QCoro::Task<Playlist> Manager::storeWhileReading(Playlist playlist, QByteArray data)
{
    auto batches = std::make_shared<ChannelBatches>();
    const QUrl url = playlist.url;
    QCoro::Task<> reading = M3UDecoder::decodeInBatches(data, url, batches);
    QCoro::Task<Playlist> write = services_.database->asyncWrite([playlist, batches, data](platform::sql::Database& db) {
        try {
            return M3UDatabase::insertPlaylist(db, playlist, *batches, M3UPlaylistDecoder::entryCount(data),
                                               [](Playlist& stored, const PlaylistDecodeResult& rest) {
                                                   // Given bytes have no entity tag.
                                                   PlaylistDecodeResult found = rest;
                                                   found.etag.reset();
                                                   takeDecodeResult(stored, found);
                                               });
        } catch (...) {
            batches->abandon();
            throw;
        }
    });
    std::optional<Playlist> stored;
    std::exception_ptr failure;
    try {
        stored = co_await write;
    } catch (...) {
        failure = std::current_exception();
    }
    // The read ends soon after a failed write: its later batches are dropped.
    co_await reading;
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*stored);
}

QCoro::Task<Playlist> Manager::subscribeM3U(QUrl url, std::optional<QByteArray> data, std::optional<QString> title,
                                            qint64 color, QDateTime created, bool shared)
{
    QCoro::Task<int> check = checkNotSubscribed(url);
    const int count = co_await check;
    if (data && !M3UDecoder::isTextList(url)) {
        // A picked file's channels are stored as they are read, in the one write of the playlist.
        QCoro::Task<Playlist> write = storeWhileReading(
            makePlaylist(PlaylistType::m3u, url, title, count + 1, created, color, shared, PlaylistDecodeResult()), *data);
        co_return co_await write;
    }
    const M3UDecoder m3uDecoder = decoder();
    std::optional<QCoro::Task<PlaylistDecodeResult>> fetch;
    if (data)
        fetch.emplace(m3uDecoder.decode(*data, url));
    else
        fetch.emplace(m3uDecoder.decode(url));
    PlaylistDecodeResult result = co_await *fetch;
    if (data)
        result.etag.reset();
    Playlist playlist = makePlaylist(PlaylistType::m3u, url, title, count + 1, created, color, shared, result);
    QCoro::Task<Playlist> write = store(std::move(playlist), std::move(result));
    co_return co_await write;
}

QCoro::Task<Playlist> Manager::subscribeXTC(XTC::Credential credential, qint64 color, QDateTime created, bool shared)
{
    const QUrl url = credential.playlistURL();
    QCoro::Task<int> check = checkNotSubscribed(url);
    const int count = co_await check;
    QCoro::Task<PlaylistDecodeResult> fetch = XTCDecoder().decode(credential);
    PlaylistDecodeResult result = co_await fetch;
    Playlist playlist = makePlaylist(PlaylistType::xtc, url, credential.title, count + 1, created, color, shared, result);
    playlist.configuration.shouldShowChannelThumbnail = false;
    QCoro::Task<Playlist> write = store(std::move(playlist), std::move(result));
    co_return co_await write;
}

QCoro::Task<Playlist> Manager::subscribeSTB(STB::Portal portal, qint64 color, QDateTime created, bool shared)
{
    const QUrl url = portal.playlistURL();
    QCoro::Task<int> check = checkNotSubscribed(url);
    const int count = co_await check;
    QCoro::Task<PlaylistDecodeResult> fetch = STBDecoder::decode(portal);
    PlaylistDecodeResult result = co_await fetch;
    Playlist playlist = makePlaylist(PlaylistType::stb, url, portal.title, count + 1, created, color, shared, result);
    playlist.configuration.shouldShowChannelThumbnail = false;
    QCoro::Task<Playlist> write = store(std::move(playlist), std::move(result));
    co_return co_await write;
}

QCoro::Task<Playlist> Manager::subscribeWithRecord(std::function<QCoro::Task<Playlist>()> store,
                                                   std::function<QCoro::Task<>(CKSubscriptionsProvider&)> addRecord)
{
    // A sync between the playlist write and the record add would see a shared playlist without
    // its record and delete it.
    QCoro::Task<> enter = syncGate_.enter();
    co_await enter;
    SerialGate::Turn turn(syncGate_);

    QCoro::Task<Playlist> database = store();
    Playlist playlist = co_await database;
    if (services_.subscriptions) {
        QCoro::Task<> adding = addRecord(*services_.subscriptions);
        co_await adding;
        // Hold off syncs until the provider has published the list with the new record: a sync of
        // an older list would take the new shared playlist for an orphan.
        QCoro::Task<> published = waitUntilListed(playlist);
        co_await published;
    }
    co_return playlist;
}

QCoro::Task<Playlist> Manager::subscribe(Portal portal, qint64 color, bool shared, std::optional<bool> tvDeviceOnly)
{
    std::optional<QString> title;
    if (!portal.title.isEmpty())
        title = portal.title;
    // A picked file's bytes are shared by the steps below, and whichever lets go last frees them:
    // this holder outlives the steps and lets go on the thread pool, never here.
    auto bytes = std::make_shared<const std::optional<QByteArray>>(std::exchange(portal.data, std::nullopt));
    const QUrl url = portal.url;
    QCoro::Task<Playlist> step = subscribeWithRecord(
        [this, url, bytes, title, color, shared] { return subscribeM3U(url, *bytes, title, color, now(), shared); },
        [url, bytes, title, color, shared](CKSubscriptionsProvider& provider) {
            // A picked file's bytes go into the record: written off the GUI thread.
            return provider.addM3UInBackground(url, *bytes, title, qint32(color), shared);
        });
    std::optional<Playlist> subscribed;
    std::exception_ptr failure;
    try {
        subscribed = co_await step;
    } catch (...) {
        failure = std::current_exception();
    }
    platform::concurrency::releaseOffThread(std::move(bytes));
    if (failure)
        std::rethrow_exception(failure);
    Playlist playlist = std::move(*subscribed);
    if (!tvDeviceOnly)
        co_return playlist;
    Token* token = *tvDeviceOnly ? services_.deviceToken : services_.sharedToken;
    if (!token)
        co_return playlist;
    try {
        QCoro::Task<> call = services_.kordal.subscribe(portal.url, portal.title, *token);
        co_await call;
    } catch (...) {
        managerlog::failure(managerlog::webServiceSubscribe(), std::current_exception());
    }
    co_return playlist;
}

QCoro::Task<Playlist> Manager::subscribe(XTC::Credential credential, qint64 color, bool shared)
{
    QCoro::Task<Playlist> step = subscribeWithRecord(
        [this, credential, color, shared] { return subscribeXTC(credential, color, now(), shared); },
        [credential, color, shared](CKSubscriptionsProvider& provider) {
            provider.addXTC(credential, qint32(color), shared);
            return done();
        });
    co_return co_await step;
}

QCoro::Task<Playlist> Manager::subscribe(STB::Portal portal, qint64 color, bool shared)
{
    QCoro::Task<Playlist> step = subscribeWithRecord(
        [this, portal, color, shared] { return subscribeSTB(portal, color, now(), shared); },
        [portal, color, shared](CKSubscriptionsProvider& provider) {
            provider.addSTB(portal, qint32(color), shared);
            return done();
        });
    co_return co_await step;
}

QCoro::Task<> Manager::restore(Subscription subscription, QUrl url)
{
    const QDateTime created = subscription.dateAdded.value_or(now());
    switch (subscription.kind) {
    case Subscription::Kind::m3u: {
        std::optional<QByteArray> data;
        if (url.isLocalFile() && subscription.hasAttachment && subscription.id && services_.subscriptionStore) {
            QCoro::Task<std::optional<QByteArray>> reading = services_.subscriptionStore->attachment(*subscription.id);
            data = co_await reading;
        }
        QCoro::Task<Playlist> task = subscribeM3U(url, data, subscription.title, subscription.color, created, subscription.shared);
        std::exception_ptr failure;
        try {
            co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        // The file's bytes can be as large as the file.
        platform::concurrency::releaseOffThread(std::move(data));
        if (failure)
            std::rethrow_exception(failure);
        break;
    }
    case Subscription::Kind::xtc: {
        const auto credential = XTC::Credential::fromSubscription(subscription.title, subscription.serverURL,
                                                                  subscription.username, subscription.password);
        if (!credential)
            co_return;
        QCoro::Task<Playlist> task = subscribeXTC(*credential, subscription.color, created, subscription.shared);
        co_await task;
        break;
    }
    case Subscription::Kind::stb: {
        const auto portal = STB::Portal::fromSubscription(subscription.addressURL, subscription.mac, subscription.title);
        if (!portal)
            co_return;
        QCoro::Task<Playlist> task = subscribeSTB(*portal, subscription.color, created, subscription.shared);
        co_await task;
        break;
    }
    }
}

QCoro::Task<> Manager::unsubscribe(Playlist playlist, std::optional<bool> tvDeviceOnly)
{
    const QUrl url = playlist.url;
    QCoro::Task<int> remove = services_.database->asyncWrite([url](platform::sql::Database& db) {
        return M3UDatabase::deletePlaylists(db, url);
    });
    co_await remove;

    std::optional<QString> stored;
    try {
        if (services_.deviceToken)
            stored = services_.deviceToken->storedValue();
    } catch (...) {
        stored.reset();
    }
    const QUuid device = stored ? QUuid::fromString(*stored) : QUuid();
    if (device.isNull() || !services_.subscriptions)
        co_return;
    CKSubscriptionsProvider& provider = *services_.subscriptions;
    switch (playlist.type) {
    case PlaylistType::m3u: {
        QCoro::Task<> removing = provider.deleteM3U(url, playlist.isShared, device);
        co_await removing;
        break;
    }
    case PlaylistType::xtc:
        if (const auto credential = XTC::Credential::fromPlaylist(playlist)) {
            QCoro::Task<> removing = provider.deleteXTC(*credential, playlist.isShared, device);
            co_await removing;
        }
        co_return;
    case PlaylistType::stb:
        if (const auto portal = STB::Portal::fromPlaylist(playlist)) {
            QCoro::Task<> removing = provider.deleteSTB(*portal, playlist.isShared, device);
            co_await removing;
        }
        co_return;
    }
    if (!tvDeviceOnly)
        co_return;
    Token* token = *tvDeviceOnly ? services_.deviceToken : services_.sharedToken;
    if (!token)
        co_return;
    try {
        QCoro::Task<> call = services_.kordal.unsubscribe(url, *token);
        co_await call;
    } catch (...) {
        managerlog::failure(managerlog::webServiceUnsubscribe(), std::current_exception());
    }
}

QCoro::Task<> Manager::renamePlaylist(Playlist playlist, QString title)
{
    if (!playlist.id)
        throw M3UError::objectPlaylistUnexpectedNilId(playlist);
    const qint64 id = *playlist.id;
    QCoro::Task<bool> write = services_.database->asyncWrite([id, title](platform::sql::Database& db) {
        return M3UDatabase::setTitle(db, id, title);
    });
    co_await write;
}

QCoro::Task<> Manager::rename(Playlist playlist, QString title)
{
    // A sync running meanwhile still holds the record's old title and would write it back over
    // the playlist's new one: the rename waits for it, and a sync waits for the rename.
    QCoro::Task<> enter = syncGate_.enter();
    co_await enter;
    SerialGate::Turn turn(syncGate_);

    QCoro::Task<> database = renamePlaylist(playlist, title);
    co_await database;
    if (!services_.subscriptions || !services_.subscriptionStore)
        co_return;
    for (const Subscription& record : services_.subscriptions->subscriptions()) {
        if (!CKSubscriptionsProvider::matches(record, playlist) || !record.id)
            continue;
        SubscriptionRecordEdit::setTitle(*services_.subscriptionStore, *record.id, title);
        services_.subscriptions->save();
        break;
    }
}

// --- play history and channel edits

namespace {
// The row as stored now: an update may have given the channel a new id meanwhile. A channel that
// is gone stays gone.
void writePlayDate(platform::sql::Database& db, const Channel& channel, const QDateTime& date)
{
    if (const auto id = M3UManagerStore::locateChannel(db, channel))
        M3UDatabase::setDatePlayed(db, *id, date);
}
} // namespace

void Manager::savePlayHistory(const Channel& channel, const QDateTime& date)
{
    try {
        services_.database->write([&](platform::sql::Database& db) { writePlayDate(db, channel, date); });
    } catch (...) {
        managerlog::failure(managerlog::playHistory(), std::current_exception());
    }
}

QCoro::Task<> Manager::savePlayHistoryInBackground(Channel channel, QDateTime date)
{
    try {
        QCoro::Task<> write = services_.database->asyncWrite(
            [channel, date](platform::sql::Database& db) { writePlayDate(db, channel, date); });
        co_await write;
    } catch (...) {
        managerlog::failure(managerlog::playHistory(), std::current_exception());
    }
}

QCoro::Task<Channel> Manager::toggleFavorite(Channel channel, Playlist playlist)
{
    QPointer<Manager> self(this);
    const std::optional<qint64> playlistId = playlist.id ? playlist.id : channel.playlistId;
    QCoro::Task<std::optional<Channel>> write = services_.database->asyncWrite(
        [channel, playlistId](platform::sql::Database& db) -> std::optional<Channel> {
            const auto id = M3UManagerStore::locateChannel(db, channel);
            if (!id)
                return std::nullopt;
            Channel saved = channel;
            saved.id = id;
            saved.pIndex = channel.pIndex < 1 ? M3UManagerStore::maxFavoriteIndex(db, playlistId) + 1 : 0;
            M3UDatabase::setFavoritePosition(db, *id, saved.pIndex);
            return saved;
        });
    std::optional<Channel> saved = co_await write;
    if (!saved)
        throw ManagerError(ManagerError::Kind::channelNotFound);
    if (self) // the write may end after the manager went
        emit self->channelEdited(*saved);
    co_return *saved;
}

QCoro::Task<Channel> Manager::markDeleted(Channel channel)
{
    QPointer<Manager> self(this);
    QCoro::Task<std::optional<Channel>> write = services_.database->asyncWrite(
        [channel](platform::sql::Database& db) -> std::optional<Channel> {
            const auto id = M3UManagerStore::locateChannel(db, channel);
            if (!id)
                return std::nullopt;
            Channel saved = channel;
            saved.id = id;
            saved.pIndex = -1;
            M3UDatabase::markRecentlyDeleted(db, *id, true);
            return saved;
        });
    std::optional<Channel> saved = co_await write;
    if (!saved)
        throw ManagerError(ManagerError::Kind::channelNotFound);
    if (self) // the write may end after the manager went
        emit self->channelEdited(*saved);
    co_return *saved;
}

QCoro::Task<Channel> Manager::unfavorite(Channel channel)
{
    QPointer<Manager> self(this);
    QCoro::Task<std::optional<Channel>> write = services_.database->asyncWrite(
        [channel](platform::sql::Database& db) -> std::optional<Channel> {
            const auto id = M3UManagerStore::locateChannel(db, channel);
            if (!id)
                return std::nullopt;
            Channel saved = channel;
            saved.id = id;
            saved.pIndex = 0;
            M3UDatabase::setFavoritePosition(db, *id, 0);
            return saved;
        });
    std::optional<Channel> saved = co_await write;
    if (!saved)
        throw ManagerError(ManagerError::Kind::channelNotFound);
    if (self) // the write may end after the manager went
        emit self->channelEdited(*saved);
    co_return *saved;
}

QCoro::Task<Channel> Manager::removeFromRecents(Channel channel)
{
    QPointer<Manager> self(this);
    QCoro::Task<std::optional<Channel>> write = services_.database->asyncWrite(
        [channel](platform::sql::Database& db) -> std::optional<Channel> {
            const auto id = M3UManagerStore::locateChannel(db, channel);
            if (!id)
                return std::nullopt;
            Channel saved = channel;
            saved.id = id;
            saved.datePlayed.reset();
            M3UDatabase::setDatePlayed(db, *id, std::nullopt);
            return saved;
        });
    std::optional<Channel> saved = co_await write;
    if (!saved)
        throw ManagerError(ManagerError::Kind::channelNotFound);
    if (self) // the write may end after the manager went
        emit self->channelEdited(*saved);
    co_return *saved;
}

} // namespace M3U
