#pragma once

#include "app/indexing/M3UIndexingManager.h"
#include "app/indexing/M3UIndexingThumbInfo.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UChannelLink.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <memory>
#include <stdexcept>

// A playlist's thumbnail folder could not be removed.
class M3UIndexingFolderError : public std::runtime_error {
public:
    M3UIndexingFolderError() : std::runtime_error("The thumbnail folder could not be removed.") {}
};

// The GUI thread's view of one open playlist's thumbnail indexing: which links are being probed,
// the latest result of each link (keyed by the digest of its URL), which links have a picture and
// how far the pass has come. Written on the GUI thread only; each field signals after it changes.
class M3UIndexingStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(float progress READ progress NOTIFY progressChanged)

public:
    using ThumbInfo = M3UIndexingThumbInfo;

    // Probing uses 2 tasks for an "m3u" playlist and none for the other kinds; one task always
    // serves regenerating a channel. Starts nothing.
    explicit M3UIndexingStore(M3U::PlaylistInfo& playlistInfo, QObject* parent = nullptr,
                              std::chrono::milliseconds probeTimeout = std::chrono::seconds(15));
    ~M3UIndexingStore() override; // stops the full pass

    const QList<QUrl>& currentIndexingURLs() const { return currentIndexingURLs_; }
    const QHash<QString, ThumbInfo>& indexingMap() const { return indexingMap_; }
    const QSet<QUrl>& screenshotVideoURLs() const { return screenshotVideoURLs_; }
    float progress() const { return progress_; }
    int totalCount() const { return totalCount_; }
    M3UIndexingManager& manager() const { return *manager_; }
    M3U::PlaylistInfo* playlistInfo() const { return playlistInfo_; }
    bool isIndexing(const QUrl& url) const { return currentIndexingURLs_.contains(url); }

    // Reads the stored results (off the GUI thread), deletes those of links that left the
    // playlist and starts probing the links without one. Only "m3u" playlists are indexed.
    QCoro::Task<> startIndexing();
    // Probes the channel's links again on the re-indexing task, for any kind of playlist.
    void regenerateThumbnail(const M3U::Channel& channel);
    // The pictures of the channel's links that have one, in link order, as file URLs.
    QList<QUrl> thumbnailURLs(const M3U::Channel& channel) const;
    // The results of those links that have one, in link order.
    QList<ThumbInfo> thumbInfos(const QList<M3U::Channel::Link>& links) const;
    void didIndex(const ThumbInfo& info);

    // Deletes the playlist's whole thumbnail folder. Throws M3UIndexingFolderError.
    static void removeThumbnailFolder(const M3U::PlaylistInfo& playlistInfo);
    // "Regenerate Thumbnails": stops this store's probes and closes its database, deletes the
    // folder and returns a new store for the playlist that has started indexing afresh. When the
    // folder cannot be deleted, throws M3UIndexingFolderError and this store keeps what it shows
    // but probes no more.
    std::unique_ptr<M3UIndexingStore> regenerateAll(QObject* parent = nullptr);
    // No more results reach this store and its database is closed.
    void close();

signals:
    void currentIndexingURLsChanged();
    // The digests of the links whose result changed; empty when many changed at once (the
    // stored results at a start).
    void indexingMapChanged(const QStringList& keys);
    void screenshotVideoURLsChanged();
    void progressChanged();
    // The progress, one turn of the event loop after each assignment, for progress bars.
    void progressPublished(float progress);

private:
    class Relay;
    void indexingDidStart(const QUrl& url);
    void indexingDidFinish(const ThumbInfo& info, bool countsTowardsProgress);
    struct Preparation;
    // Where the playlist's thumbnails live; nothing without an indexing folder.
    static std::optional<QString> thumbnailFolder(const M3U::PlaylistInfo& playlistInfo);
    static Preparation prepare(std::shared_ptr<M3UIndexingManager> manager, QList<M3U::Channel> channels);
    void record(const QString& key, const ThumbInfo& info, bool& screenshotsChanged);
    void setProgress(float progress);
    void updateProgress();
    static std::vector<QUrl> uniqueLinks(const QList<M3U::Channel>& channels);

    QList<QUrl> currentIndexingURLs_;
    QHash<QString, ThumbInfo> indexingMap_;
    QSet<QUrl> screenshotVideoURLs_;
    float progress_ = 0;
    int totalCount_ = 0;
    // The links of the latest start that has any, and how many of them have a result.
    QSet<QString> currentKeys_;
    int indexedCurrent_ = 0;
    QPointer<M3U::PlaylistInfo> playlistInfo_;
    std::chrono::milliseconds probeTimeout_;
    std::shared_ptr<M3UIndexingManager> manager_;
    std::shared_ptr<Relay> relay_;
};
