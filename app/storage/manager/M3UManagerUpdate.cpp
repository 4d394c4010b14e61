// Update and merge, and the automatic refresh of due playlists.
#include "app/storage/manager/M3UManager.h"

#include "app/model/M3UError.h"
#include "app/model/download/M3UDecoder.h"
#include "app/stb/STBDecoder.h"
#include "app/stb/STBError.h"
#include "app/storage/manager/M3UManagerLog.h"
#include "app/storage/manager/M3UManagerStore.h"
#include "app/storage/database/M3URequests.h"
#include "app/xtream/XTCDecoder.h"
#include "app/xtream/XTCError.h"
#include "platform/concurrency/ParallelMap.h"
#include "platform/concurrency/RunOffThread.h"
#include "platform/sql/DatabasePool.h"
#include "platform/time/Clock.h"

#include <QCoroFuture>
#include <QPointer>
#include <QPromise>

namespace M3U {

namespace {

QDateTime now()
{
    return platform::Clock::current()->now();
}

constexpr qsizetype refreshChunkSize = 10;

} // namespace

// One update of a playlist that callers arriving while it runs wait for and share.
struct Manager::InFlightUpdate {
    // Finished after the outcome is set and the update has left both lists, so a waiter resumes to
    // a settled result or error.
    QPromise<void> done;
    std::optional<Playlist> result;
    std::exception_ptr error;
};

// Compares ids alone, so a copy whose title or date differs still counts as the same playlist.
bool Manager::isListedAsUpdating(const Playlist& playlist) const
{
    for (const Playlist& listed : playlistsInUpdating_)
        if (listed.id == playlist.id)
            return true;
    return false;
}

// The first caller for a playlist id does the work; callers arriving meanwhile wait and get its
// result or its exception, and their own force is not looked at. No suspension lies between the
// lookup and the insert, so on one thread two callers cannot both start. A playlist without an id
// is not shared, and merge and touch refuse it.
QCoro::Task<Playlist> Manager::update(Playlist playlist, bool force)
{
    if (playlist.id) {
        if (const auto running = updatesInFlight_.value(*playlist.id)) {
            QFuture<void> finished = running->done.future();
            co_await finished;
            if (running->error)
                std::rethrow_exception(running->error);
            co_return *running->result;
        }
    }
    auto flight = std::make_shared<InFlightUpdate>();
    flight->done.start();
    if (playlist.id)
        updatesInFlight_.insert(*playlist.id, flight);
    QList<Playlist> listed = playlistsInUpdating_;
    listed.append(playlist);
    setPlaylistsInUpdating(std::move(listed));

    // A failure is kept rather than passed on at once, so that the cleanup below runs on both
    // paths before the exception reaches the caller.
    try {
        QCoro::Task<Playlist> work = performUpdate(playlist, force);
        flight->result = co_await work;
    } catch (...) {
        flight->error = std::current_exception();
    }

    // Built from the list as it stands now, since other updates may have joined or left it during
    // the wait.
    QList<Playlist> remaining;
    for (const Playlist& entry : playlistsInUpdating_)
        if (entry.id != playlist.id)
            remaining.append(entry);
    setPlaylistsInUpdating(std::move(remaining));
    // Taken out before the waiters are released, so a caller who asks again afterwards starts a
    // new update instead of reading this finished one.
    if (playlist.id)
        updatesInFlight_.remove(*playlist.id);
    flight->done.finish();
    if (flight->error)
        std::rethrow_exception(flight->error);
    co_return *flight->result;
}

QCoro::Task<Playlist> Manager::performUpdate(Playlist playlist, bool force)
{
    switch (playlist.type) {
    case PlaylistType::m3u: {
        bool notModified = false;
        try {
            const M3UDecoder m3uDecoder = decoder();
            QCoro::Task<PlaylistDecodeResult> fetch = force ? m3uDecoder.decode(playlist.url) : m3uDecoder.decode(playlist);
            PlaylistDecodeResult result = co_await fetch;
            QCoro::Task<Playlist> merged = merge(playlist, std::move(result));
            co_return co_await merged;
        } catch (const M3UHTTPResponseError&) {
            // C++ forbids co_await inside a catch handler, so the handler sets a flag and touch is
            // awaited after it.
            notModified = true;
        }
        Q_ASSERT(notModified);
        QCoro::Task<Playlist> touched = touch(playlist);
        co_return co_await touched;
    }
    case PlaylistType::xtc: {
        const auto credential = XTC::Credential::fromPlaylist(playlist);
        if (!credential)
            throw XTC::XTCError::invalidServer();
        QCoro::Task<PlaylistDecodeResult> fetch = XTCDecoder().decode(*credential);
        PlaylistDecodeResult result = co_await fetch;
        QCoro::Task<Playlist> merged = merge(playlist, std::move(result));
        co_return co_await merged;
    }
    case PlaylistType::stb: {
        const auto portal = STB::Portal::fromPlaylist(playlist);
        if (!portal)
            throw STBError(STBError::Kind::invalidServer);
        QCoro::Task<PlaylistDecodeResult> fetch = STBDecoder::decode(*portal);
        PlaylistDecodeResult result = co_await fetch;
        QCoro::Task<Playlist> merged = merge(playlist, std::move(result));
        co_return co_await merged;
    }
    }
    // Reached for a type outside the three cases, each of which returns or throws.
    throw M3UError::decodeData();
}

QCoro::Task<Playlist> Manager::touch(Playlist playlist)
{
    // Only "updated" moves: a targeted write, so a playlist deleted meanwhile stays deleted.
    if (!playlist.id)
        throw M3UError::objectPlaylistUnexpectedNilId(playlist);
    playlist.updated = now();
    const qint64 id = *playlist.id;
    const QDateTime updated = playlist.updated;
    QCoro::Task<bool> write = services_.database->asyncWrite([id, updated](platform::sql::Database& db) {
        return M3UManagerStore::touchUpdated(db, id, updated);
    });
    co_await write;
    co_return playlist;
}

QCoro::Task<Playlist> Manager::merge(Playlist playlist, PlaylistDecodeResult result)
{
    if (!playlist.id)
        throw M3UError::objectPlaylistUnexpectedNilId(playlist);
    const qint64 id = *playlist.id;
    const QDateTime updated = now();
    // Read, merge and write in one transaction: a favourite set meanwhile is either read here or
    // applied after, never overwritten.
    auto fresh = std::make_shared<const PlaylistDecodeResult>(std::move(result));
    // The lambda shares the decoded result through the pointer, so the channel list is not copied
    // for the write.
    QCoro::Task<std::optional<Playlist>> write = services_.database->asyncWrite([id, fresh, updated](platform::sql::Database& db) {
        return M3UManagerStore::storeMergedUpdate(db, id, *fresh, updated);
    });
    std::optional<Playlist> written = co_await write;
    // The fetched channels are freed on the thread pool, as after a first store.
    platform::concurrency::releaseOffThread(std::move(fresh));
    // Deleted while it was being fetched: nothing was written, and it stays deleted.
    co_return written ? *written : playlist;
}

// A playlist is due when it is not a local file, its frequency has an interval, and more time than
// that has passed since its last update. Its own frequency wins over the default.
bool Manager::isDue(const Playlist& playlist, RefreshFrequency defaultFrequency, const QDateTime& now)
{
    if (playlist.url.isLocalFile())
        return false;
    const auto interval = refreshInterval(playlist.configuration.refreshFrequency.value_or(defaultFrequency));
    if (!interval)
        return false;
    // With an interval of 3600 the limit is 3,600,000 ms: exactly that much elapsed is not yet
    // due, one millisecond more is. A date ahead of now gives a negative difference and is not
    // due. The cast comes first so that the product is computed in 64 bits.
    const qint64 elapsedMs = playlist.updated.msecsTo(now);
    return elapsedMs > qint64(interval->count()) * 1000;
}

QCoro::Task<> Manager::refreshDuePlaylists(RefreshFrequency defaultFrequency)
{
    QPointer<Manager> self(this);
    QCoro::Task<QList<Playlist>> read = services_.database->asyncRead([](platform::sql::Database& db) {
        return M3UPlaylistReads::fetchAll(db);
    });
    const QList<Playlist> playlists = co_await read;
    if (!self) // gone while the read ran
        co_return;
    std::vector<Playlist> due;
    for (const Playlist& playlist : playlists)
        if (isDue(playlist, defaultFrequency, now()))
            due.push_back(playlist);
    QCoro::Task<std::vector<bool>> all =
        platform::concurrency::parallelMap(std::move(due), refreshChunkSize, [self](const Playlist& playlist) -> QCoro::Task<bool> {
            // The mapper itself is a plain lambda that returns a task. The inner lambda captures
            // nothing and takes false as a parameter, which is copied into its coroutine frame and
            // so outlives the lambda object.
            if (!self)
                return [](bool value) -> QCoro::Task<bool> { co_return value; }(false);
            return self->refreshOneCounted(playlist);
        });
    co_await all;
}

// Turns the outcome into a bool: true after a finished update, false when one was already running
// or this one failed.
QCoro::Task<bool> Manager::refreshOneCounted(Playlist playlist)
{
    if (isListedAsUpdating(playlist))
        co_return false;
    try {
        QCoro::Task<Playlist> work = update(playlist, false);
        co_await work;
    } catch (...) {
        // The error ends here, after logging, so that one failing playlist does not pass its
        // exception to the batch.
        managerlog::failure(managerlog::automaticRefresh(), std::current_exception());
        co_return false;
    }
    co_return true;
}

} // namespace M3U
