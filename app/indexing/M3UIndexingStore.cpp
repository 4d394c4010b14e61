#include "app/indexing/M3UIndexingStore.h"

#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/engine/QVConfig.h"

#include "platform/concurrency/HandOver.h"
#include "platform/concurrency/RunOffThread.h"
#include "platform/sql/DatabasePool.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <mutex>

// Carries the manager's reports from the probing threads to the store on the GUI thread. The store
// detaches it when it goes, so a late report is dropped rather than posted to a dead object.
class M3UIndexingStore::Relay final : public M3UIndexingManagerDelegate {
public:
    explicit Relay(M3UIndexingStore* store) : store_(store) {}

    void detach()
    {
        std::lock_guard lock(mutex_);
        store_ = nullptr;
    }

    void indexingDidStart(const QUrl& url) override
    {
        post([url](M3UIndexingStore& store) { store.indexingDidStart(url); });
    }
    void indexingDidFinish(const M3UIndexingThumbInfo& info) override
    {
        post([info](M3UIndexingStore& store) { store.indexingDidFinish(info, true); });
    }
    void reIndexingDidStart(const QUrl&) override {}
    void reIndexingDidFinish(const M3UIndexingThumbInfo& info) override
    {
        post([info](M3UIndexingStore& store) { store.indexingDidFinish(info, false); });
    }

private:
    template <typename F>
    void post(F work)
    {
        std::lock_guard lock(mutex_);
        if (!store_)
            return;
        // Events posted to a QObject are discarded with it; the store detaches before it goes.
        M3UIndexingStore* store = store_;
        QMetaObject::invokeMethod(store, platform::concurrency::handedOver([store, work] { work(*store); }), Qt::QueuedConnection);
    }

    std::mutex mutex_;
    M3UIndexingStore* store_;
};

M3UIndexingStore::M3UIndexingStore(M3U::PlaylistInfo& playlistInfo, QObject* parent, std::chrono::milliseconds probeTimeout)
    : QObject(parent)
    , playlistInfo_(&playlistInfo)
    , probeTimeout_(probeTimeout)
    , manager_(M3UIndexingManager::create(playlistInfo.playlist().url,
                                          playlistInfo.playlist().type == M3U::PlaylistType::m3u ? 2 : 0, probeTimeout))
    , relay_(std::make_shared<Relay>(this))
{
    manager_->setDelegate(relay_);
}

M3UIndexingStore::~M3UIndexingStore()
{
    qCDebug(manager_->log().category()).nospace() << "#deinit " << this;
    relay_->detach();
    manager_->stopQueue();
    // The engines' threads are joined and the results database is closed when the manager goes,
    // which waits on those threads and on the disk: its last reference goes to the thread pool.
    // So do the links and results it kept, tens of thousands for a big playlist.
    platform::concurrency::releaseOffThread(std::move(manager_), std::move(currentIndexingURLs_), std::move(indexingMap_),
                                            std::move(screenshotVideoURLs_), std::move(currentKeys_));
}

void M3UIndexingStore::close()
{
    relay_->detach();
    manager_->close();
}

std::vector<QUrl> M3UIndexingStore::uniqueLinks(const QList<M3U::Channel>& channels)
{
    std::vector<QUrl> urls;
    QSet<QUrl> seen;
    for (const M3U::Channel& channel : channels)
        for (const M3U::Channel::Link& link : M3U::Channel::Link::links(channel.urlString))
            if (!seen.contains(link.url)) {
                seen.insert(link.url);
                urls.push_back(link.url);
            }
    return urls;
}

// What a start computes off the GUI thread: the links, the stored results and what changed.
struct M3UIndexingStore::Preparation {
    QSet<QString> keys; // of the links
    std::vector<std::pair<QString, ThumbInfo>> rows;
    // The rows as the store keeps them, and how many of the links have one.
    QHash<QString, ThumbInfo> map;
    QSet<QUrl> screenshots;
    int indexedCurrent = 0;
    M3UIndexingManager::Difference changes;
};

M3UIndexingStore::Preparation M3UIndexingStore::prepare(std::shared_ptr<M3UIndexingManager> manager, QList<M3U::Channel> channels)
{
    Preparation preparation;
    const std::vector<QUrl> urls = uniqueLinks(channels);
    preparation.keys.reserve(int(urls.size()));
    for (const QUrl& url : urls)
        preparation.keys.insert(ThumbInfo::key(url));
    std::vector<ThumbInfo> rows;
    if (auto database = manager->db()) {
        try {
            rows = database->readAll();
        } catch (const std::exception& error) {
            // Unreadable results count as none: every link is probed again and its row replaced.
            qCWarning(database->log().category()) << "The stored thumbnail results could not be read:" << error.what();
        }
    }
    std::vector<QUrl> previous;
    previous.reserve(rows.size());
    preparation.rows.reserve(rows.size());
    for (ThumbInfo& row : rows) {
        previous.push_back(row.videoURL);
        QString key = ThumbInfo::key(row.videoURL);
        preparation.rows.emplace_back(std::move(key), std::move(row));
    }
    preparation.changes = M3UIndexingManager::difference(urls, previous);
    preparation.map.reserve(int(preparation.rows.size()));
    for (const auto& [key, info] : preparation.rows) {
        preparation.map.insert(key, info);
        if (info.screenshotStatus == M3UIndexingScreenshotStatus::success)
            preparation.screenshots.insert(info.videoURL);
    }
    for (const QString& key : std::as_const(preparation.keys))
        preparation.indexedCurrent += preparation.map.contains(key) ? 1 : 0;
    return preparation;
}

QCoro::Task<> M3UIndexingStore::startIndexing()
{
    QPointer<M3UIndexingStore> self(this);
    if (!playlistInfo_ || playlistInfo_->playlist().type != M3U::PlaylistType::m3u)
        co_return;
    std::shared_ptr<M3UIndexingManager> manager = manager_;
    // Opening the file, reading every row, parsing the links and their digests: all off the GUI thread.
    auto preparing = platform::concurrency::runOffThread(
        [manager, channels = playlistInfo_->channels()] { return prepare(manager, channels); });
    Preparation preparation = co_await preparing;
    // What a start leaves (ten thousand rows, say) is freed on the pool, used or not.
    if (!self || manager->isClosed()) {
        platform::concurrency::releaseOffThread(std::move(preparation));
        co_return;
    }

    const bool firstResults = indexingMap_.isEmpty() && screenshotVideoURLs_.isEmpty();
    bool screenshotsChanged = false;
    if (firstResults) {
        // The usual first start: the maps built off the GUI thread are taken whole.
        indexingMap_ = std::move(preparation.map);
        screenshotVideoURLs_ = std::move(preparation.screenshots);
        screenshotsChanged = !screenshotVideoURLs_.isEmpty();
    } else {
        for (const auto& [key, info] : preparation.rows)
            record(key, info, screenshotsChanged);
    }
    if (!preparation.rows.empty())
        emit indexingMapChanged({});
    if (screenshotsChanged)
        emit screenshotVideoURLsChanged();

    // Deletes the rows of links that left, then starts the probes; the GUI thread goes on meanwhile.
    auto indexing = manager->apply(std::move(preparation.changes));
    if (!preparation.keys.isEmpty()) {
        totalCount_ = int(preparation.keys.size());
        currentKeys_ = std::move(preparation.keys);
        if (firstResults) {
            indexedCurrent_ = preparation.indexedCurrent;
        } else {
            indexedCurrent_ = 0;
            for (const QString& key : std::as_const(currentKeys_))
                indexedCurrent_ += indexingMap_.contains(key) ? 1 : 0;
        }
        updateProgress();
    }
    platform::concurrency::releaseOffThread(std::move(preparation));
    co_await indexing;
}

void M3UIndexingStore::record(const QString& key, const ThumbInfo& info, bool& screenshotsChanged)
{
    const auto previous = indexingMap_.constFind(key);
    if (previous == indexingMap_.cend() && currentKeys_.contains(key))
        ++indexedCurrent_;
    indexingMap_.insert(key, info);
    if (info.screenshotStatus == M3UIndexingScreenshotStatus::success && !screenshotVideoURLs_.contains(info.videoURL)) {
        screenshotVideoURLs_.insert(info.videoURL);
        screenshotsChanged = true;
    }
}

void M3UIndexingStore::didIndex(const ThumbInfo& info)
{
    const QString key = ThumbInfo::key(info.videoURL);
    bool screenshotsChanged = false;
    record(key, info, screenshotsChanged);
    emit indexingMapChanged({key});
    if (screenshotsChanged)
        emit screenshotVideoURLsChanged();
}

void M3UIndexingStore::indexingDidStart(const QUrl& url)
{
    currentIndexingURLs_.append(url);
    emit currentIndexingURLsChanged();
}

void M3UIndexingStore::indexingDidFinish(const ThumbInfo& info, bool countsTowardsProgress)
{
    if (currentIndexingURLs_.removeAll(info.videoURL) > 0)
        emit currentIndexingURLsChanged();
    didIndex(info);
    if (countsTowardsProgress)
        updateProgress();
}

void M3UIndexingStore::updateProgress()
{
    if (totalCount_ > 0)
        setProgress(float(indexedCurrent_) / float(totalCount_));
}

void M3UIndexingStore::setProgress(float progress)
{
    progress_ = progress;
    emit progressChanged();
    // Every assignment publishes, once the assigning code has finished, the value as it is then.
    QMetaObject::invokeMethod(this, [this] { emit progressPublished(progress_); }, Qt::QueuedConnection);
}

void M3UIndexingStore::regenerateThumbnail(const M3U::Channel& channel)
{
    const std::vector<QUrl> urls = uniqueLinks({channel});
    auto* queue = manager_->reIndexingQueue();
    if (!queue || urls.empty())
        return;
    queue->append(urls);
    QMetaObject::invokeMethod(this, [this, urls] {
        for (const QUrl& url : urls)
            currentIndexingURLs_.append(url);
        emit currentIndexingURLsChanged();
    }, Qt::QueuedConnection);
}

QList<QUrl> M3UIndexingStore::thumbnailURLs(const M3U::Channel& channel) const
{
    QList<QUrl> files;
    const auto& folder = manager_->directoryURL();
    if (!folder)
        return files;
    const QDir directory(*folder);
    for (const M3U::Channel::Link& link : M3U::Channel::Link::links(channel.urlString))
        if (screenshotVideoURLs_.contains(link.url))
            files << QUrl::fromLocalFile(directory.filePath(ThumbInfo::key(link.url) + QStringLiteral(".png")));
    return files;
}

QList<M3UIndexingThumbInfo> M3UIndexingStore::thumbInfos(const QList<M3U::Channel::Link>& links) const
{
    QList<ThumbInfo> infos;
    for (const M3U::Channel::Link& link : links) {
        const auto found = indexingMap_.constFind(ThumbInfo::key(link.url));
        if (found != indexingMap_.cend())
            infos << *found;
    }
    return infos;
}

std::optional<QString> M3UIndexingStore::thumbnailFolder(const M3U::PlaylistInfo& playlistInfo)
{
    const auto indexing = orvane::QVConfig::indexingDirectory();
    if (!indexing)
        return std::nullopt;
    return QDir(*indexing).filePath(ThumbInfo::key(playlistInfo.playlist().url));
}

void M3UIndexingStore::removeThumbnailFolder(const M3U::PlaylistInfo& playlistInfo)
{
    const auto path = thumbnailFolder(playlistInfo);
    if (!path)
        throw M3UIndexingFolderError();
    QDir folder(*path);
    if (!folder.exists() || !folder.removeRecursively())
        throw M3UIndexingFolderError();
}

std::unique_ptr<M3UIndexingStore> M3UIndexingStore::regenerateAll(QObject* parent)
{
    // Probes still running would write into the deleted folder or the new one.
    close();
    if (!playlistInfo_)
        throw M3UIndexingFolderError();
    // The results database may still be closing on another thread (a probe's last save, a screen
    // that went): the folder is deleted and made again only once it is closed.
    if (const auto folder = thumbnailFolder(*playlistInfo_)) {
        const QString file = QDir(*folder).filePath(M3UIndexingDatabase::fileName);
        if (!platform::sql::DatabasePool::waitUntilClosed(file, std::chrono::seconds(5)))
            throw M3UIndexingFolderError();
    }
    removeThumbnailFolder(*playlistInfo_);
    auto store = std::make_unique<M3UIndexingStore>(*playlistInfo_, parent, probeTimeout_);
    store->startIndexing();
    return store;
}
