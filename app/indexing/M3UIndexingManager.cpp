/*
 * Keeps one playlist's stored probe results in step with its links and runs the probes that fill
 * the gaps. Control passes from index() through update() to apply(), which deletes stale rows and
 * then starts the full queue. The queues call back through taskDidStart() and taskDidFinish(),
 * where a result is saved before the delegate hears of it. Those callbacks take closeMutex_ first
 * and membersMutex_ or delegateMutex_ inside it, so code holding either of these must not wait for
 * closeMutex_.
 */
#include "app/indexing/M3UIndexingManager.h"

#include "Orvane/engine/QVConfig.h"

#include "platform/crypto/Digest.h"
#include "platform/net/HttpClient.h"

#include <QSet>

using orvane::MPVIndexingTask;
using orvane::MPVIndexingTaskQueue;

// Shared ownership must exist before a queue is made, because makeQueue() hands out
// weak_from_this(). The Private tag keeps outside code from constructing a manager any other way.
std::shared_ptr<M3UIndexingManager> M3UIndexingManager::create(const QUrl& playlistURL, int count,
                                                               std::chrono::milliseconds timeout)
{
    return std::make_shared<M3UIndexingManager>(Private{}, playlistURL, count, timeout);
}

M3UIndexingManager::M3UIndexingManager(Private, const QUrl& playlistURL, int count, std::chrono::milliseconds timeout)
    : log_(QStringLiteral("indexing"))
    , directoryURL_(directory(playlistURL))
    , count_(count)
    , timeout_(timeout)
{
}

M3UIndexingManager::~M3UIndexingManager() = default;

std::optional<QString> M3UIndexingManager::directory(const QUrl& playlistURL)
{
    return orvane::QVConfig::indexingDirectory(M3UIndexingThumbInfo::key(playlistURL));
}

void M3UIndexingManager::setDelegate(std::weak_ptr<M3UIndexingManagerDelegate> delegate)
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<M3UIndexingManagerDelegate> M3UIndexingManager::lockedDelegate()
{
    std::lock_guard lock(delegateMutex_);
    // The strong reference keeps the delegate alive through the report, which then runs without
    // delegateMutex_ held.
    return delegate_.lock();
}

std::shared_ptr<M3UIndexingDatabase> M3UIndexingManager::database()
{
    std::lock_guard lock(membersMutex_);
    if (!dbOpened_ && directoryURL_) {
        // Set before the attempt, so a failed open is not retried, and a database that close() has
        // released is not opened again: later calls get null.
        dbOpened_ = true;
        try {
            db_ = std::make_shared<M3UIndexingDatabase>(*directoryURL_);
        } catch (const std::exception& error) {
            // Even a fresh file could not be made: this playlist goes without thumbnails.
            qCWarning(log_.category()).noquote()
                << QStringLiteral("Thumbnail indexing is off for %1: %2").arg(*directoryURL_, QString::fromUtf8(error.what()));
        }
    }
    return db_;
}

// The caller holds membersMutex_ and has checked that directoryURL_ has a value.
std::unique_ptr<MPVIndexingTaskQueue> M3UIndexingManager::makeQueue(int count)
{
    auto made = std::make_unique<MPVIndexingTaskQueue>(count, *directoryURL_, screenshotScale, timeout_);
    made->setDelegate(weak_from_this());
    return made;
}

// Null without a folder, or when closed before first use. The manager keeps ownership, and close()
// stops the queue without destroying it, so the pointer holds as long as the manager does.
MPVIndexingTaskQueue* M3UIndexingManager::queue()
{
    std::lock_guard lock(membersMutex_);
    if (!queue_ && directoryURL_ && !closed_)
        queue_ = makeQueue(count_);
    return queue_.get();
}

MPVIndexingTaskQueue* M3UIndexingManager::reIndexingQueue()
{
    std::lock_guard lock(membersMutex_);
    if (!reIndexingQueue_ && directoryURL_ && !closed_)
        reIndexingQueue_ = makeQueue(reIndexingCount);
    return reIndexingQueue_.get();
}

bool M3UIndexingManager::inQueue(const MPVIndexingTask& task) const
{
    std::lock_guard lock(membersMutex_);
    return queue_ && queue_->contains(task);
}

bool M3UIndexingManager::inReIndexingQueue(const MPVIndexingTask& task) const
{
    std::lock_guard lock(membersMutex_);
    return reIndexingQueue_ && reIndexingQueue_->contains(task);
}

// With previous [a, b, c] and urls [c, b, d], removed is [a] and inserted is [d]. The sets serve
// only for lookup; walking the vectors keeps their order, and also repeats a duplicate.
M3UIndexingManager::Difference M3UIndexingManager::difference(const std::vector<QUrl>& urls,
                                                              const std::vector<QUrl>& previous)
{
    const QSet<QUrl> now(urls.begin(), urls.end());
    const QSet<QUrl> before(previous.begin(), previous.end());
    Difference difference;
    for (const QUrl& url : previous)
        if (!now.contains(url))
            difference.removed.push_back(url);
    for (const QUrl& url : urls)
        if (!before.contains(url))
            difference.inserted.push_back(url);
    return difference;
}

QCoro::Task<> M3UIndexingManager::index(std::vector<QUrl> urls, std::vector<ThumbInfo> existing)
{
    std::vector<QUrl> previous;
    previous.reserve(existing.size());
    // A row counts whatever its status, so a link whose probe gave no screenshot is not probed
    // again here.
    for (const ThumbInfo& info : existing)
        previous.push_back(info.videoURL);
    auto updating = update(std::move(urls), std::move(previous));
    co_await updating;
}

QCoro::Task<> M3UIndexingManager::update(std::vector<QUrl> urls, std::vector<QUrl> previous)
{
    auto self = shared_from_this();
    auto applying = self->apply(difference(urls, previous));
    co_await applying;
}

QCoro::Task<> M3UIndexingManager::apply(Difference changes)
{
    // Holds the manager across the suspension, since the caller may drop its own reference
    // meanwhile.
    auto self = shared_from_this();
    auto deleting = self->deleteRecords(std::move(changes.removed));
    co_await deleting;
    // Nothing new: no probing engines are made for an empty pass.
    if (self->isClosed() || changes.inserted.empty())
        co_return;
    if (auto* full = self->queue())
        full->start(changes.inserted);
}

QCoro::Task<> M3UIndexingManager::deleteRecords(std::vector<QUrl> urls)
{
    // This local reference keeps the database alive until the deletion ends, even if close()
    // resets db_ in between.
    auto database = db();
    if (!database)
        co_return;
    auto deleting = database->asyncDeleteRecords(std::move(urls));
    co_await deleting;
}

void M3UIndexingManager::stopQueue()
{
    std::lock_guard lock(membersMutex_);
    if (queue_)
        queue_->stop();
}

// Must not be called from a delegate callback: that thread already holds closeMutex_ shared and
// would wait for itself.
void M3UIndexingManager::close()
{
    {
        // Waits for every result being saved or reported; later ones see closed_.
        std::unique_lock lock(closeMutex_);
        closed_ = true;
    }
    std::lock_guard lock(membersMutex_);
    if (queue_)
        queue_->stop();
    if (reIndexingQueue_)
        reIndexingQueue_->stop();
    // Drops only the manager's reference; a deletion still under way keeps the file open until it
    // finishes.
    db_.reset();
}

bool M3UIndexingManager::isClosed() const
{
    std::shared_lock lock(closeMutex_);
    return closed_;
}

void M3UIndexingManager::taskDidStart(MPVIndexingTask& task, const QUrl& url)
{
    std::shared_lock lock(closeMutex_);
    if (closed_)
        return;
    const auto delegate = lockedDelegate();
    if (!delegate)
        return;
    // Both queues report to this one object, so membership decides which callback fits. A task
    // found in neither is not reported.
    if (inQueue(task))
        delegate->indexingDidStart(url);
    else if (inReIndexingQueue(task))
        delegate->reIndexingDidStart(url);
}

void M3UIndexingManager::taskDidFinish(MPVIndexingTask& task, const QUrl& url, const std::optional<QUrl>& screenshotURL,
                                       const orvane::MPVIndexingResult& results)
{
    std::shared_lock lock(closeMutex_);
    if (closed_)
        return;
    ThumbInfo info;
    info.videoURL = url;
    info.loadingTime = results.millisecondsLoading;
    info.screenshotStatus = screenshotURL ? ScreenshotStatus::success : ScreenshotStatus::openFileFailed;
    info.videoDimension = results.videoDimension;
    info.fps = results.fps;
    // Saved even when no delegate is left, so the next start can read the result from the
    // database.
    if (auto database = db())
        database->save(info);
    qCDebug(log_.category()).noquote() << "Indexed" << platform::net::redactedUrl(url)
                                       << (screenshotURL ? "with a screenshot" : "without a screenshot");
    const auto delegate = lockedDelegate();
    if (!delegate)
        return;
    if (inQueue(task))
        delegate->indexingDidFinish(info);
    else if (inReIndexingQueue(task))
        delegate->reIndexingDidFinish(info);
}
