#pragma once

#include "app/indexing/M3UIndexingDatabase.h"
#include "app/indexing/M3UIndexingManagerDelegate.h"
#include "app/indexing/M3UIndexingThumbInfo.h"

#include "Orvane/indexing/MPVIndexingTaskQueue.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

// The probing behind one playlist's channel thumbnails: its folder, its database and two queues
// of headless probes, one for every link without a result and one for links probed again on
// request. Probe tasks hold it weakly, so it lives in a shared_ptr.
class M3UIndexingManager final : public orvane::MPVIndexingTaskDelegate,
                                 public std::enable_shared_from_this<M3UIndexingManager> {
    struct Private {};

public:
    using ThumbInfo = M3UIndexingThumbInfo;
    using ScreenshotStatus = M3UIndexingScreenshotStatus;

    static constexpr int reIndexingCount = 1;
    static inline const QSizeF screenshotScale{240.0, 135.0};

    // `count` tasks for the full pass. The folder is made here; without the player's storage there
    // is none and nothing is ever probed or stored.
    static std::shared_ptr<M3UIndexingManager> create(const QUrl& playlistURL, int count,
                                                      std::chrono::milliseconds timeout = std::chrono::seconds(15));
    M3UIndexingManager(Private, const QUrl& playlistURL, int count, std::chrono::milliseconds timeout);
    ~M3UIndexingManager() override;

    // The playlist's thumbnail folder: Indexing/<md5 of the playlist URL>; none without storage.
    static std::optional<QString> directory(const QUrl& playlistURL);
    const std::optional<QString>& directoryURL() const { return directoryURL_; }
    int count() const { return count_; }
    const platform::Logger& log() const { return log_; }

    void setDelegate(std::weak_ptr<M3UIndexingManagerDelegate> delegate);

    // Made on first use from whichever thread needs them first. The database is none when there is
    // no folder or the file cannot be made even afresh (logged once): indexing is then off.
    std::shared_ptr<M3UIndexingDatabase> db() { return database(); }
    orvane::MPVIndexingTaskQueue* queue();
    orvane::MPVIndexingTaskQueue* reIndexingQueue();

    // Links that left the playlist (in `previous` order) and links new to it (in `urls` order);
    // a change of order is neither.
    struct Difference {
        std::vector<QUrl> removed;
        std::vector<QUrl> inserted;
    };
    static Difference difference(const std::vector<QUrl>& urls, const std::vector<QUrl>& previous);

    // Deletes the rows of links that left the playlist, then starts probing the links without a
    // row. `urls` holds no duplicates. Resumes on the caller's thread.
    QCoro::Task<> index(std::vector<QUrl> urls, std::vector<ThumbInfo> existing);
    QCoro::Task<> update(std::vector<QUrl> urls, std::vector<QUrl> previous);
    // The same with the difference already computed (off the GUI thread, by the store's start).
    QCoro::Task<> apply(Difference changes);
    QCoro::Task<> deleteRecords(std::vector<QUrl> urls);

    // Stops the full pass's queue when it exists (the store's end); the re-indexing queue goes on.
    void stopQueue();
    // Stops both queues and waits for results being saved; later results are dropped and the
    // database is released. For a folder about to be deleted.
    void close();
    bool isClosed() const;

    void taskDidStart(orvane::MPVIndexingTask& task, const QUrl& url) override;
    void taskDidFinish(orvane::MPVIndexingTask& task, const QUrl& url, const std::optional<QUrl>& screenshotURL,
                       const orvane::MPVIndexingResult& results) override;

private:
    std::unique_ptr<orvane::MPVIndexingTaskQueue> makeQueue(int count);
    std::shared_ptr<M3UIndexingDatabase> database();
    std::shared_ptr<M3UIndexingManagerDelegate> lockedDelegate();
    bool inQueue(const orvane::MPVIndexingTask& task) const;
    bool inReIndexingQueue(const orvane::MPVIndexingTask& task) const;

    platform::Logger log_;
    std::optional<QString> directoryURL_;
    int count_;
    std::chrono::milliseconds timeout_;

    std::mutex delegateMutex_;
    std::weak_ptr<M3UIndexingManagerDelegate> delegate_;

    // Guards the members made on first use; never held while a result is reported.
    mutable std::mutex membersMutex_;
    bool dbOpened_ = false;
    std::shared_ptr<M3UIndexingDatabase> db_;
    std::unique_ptr<orvane::MPVIndexingTaskQueue> queue_;
    std::unique_ptr<orvane::MPVIndexingTaskQueue> reIndexingQueue_;

    // Held shared while a result is saved and reported; close() takes it exclusively.
    mutable std::shared_mutex closeMutex_;
    bool closed_ = false;
};
