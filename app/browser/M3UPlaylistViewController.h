#pragma once

#include "app/browser/BrowserServices.h"
#include "app/browser/M3UPlaylistSnapshot.h"

#include "platform/concurrency/LatestRequest.h"
#include "platform/settings/AppDefaults.h"
#include "platform/ui/collection/DiffableDataSource.h"
#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>

class DNSResolver;
class M3UIndexingStore;
class QueryCore;
namespace M3U {
class PlaylistInfo;
}
namespace ui {
class CollectionView;
class SearchField;
} // namespace ui

// The scrolling collection of one open playlist: its guide sources, continue watching and a grid
// of tiles per group. It applies the home screen's two filters (settings), searches as the user
// types in the field it puts on its parent's bar, keeps the playlist's thumbnails indexed and
// reports their progress, follows the play history while on screen, and plays a channel on click
// or Enter. Right-click or press-and-hold opens an item's menu.
class M3UPlaylistViewController : public ui::ViewController {
    Q_OBJECT
public:
    using Section = M3UPlaylistSection;
    using Item = M3UPlaylistItem;
    using DataSource = ui::DiffableDataSource<Section, Item>;

    // The playlist info stays the caller's and must outlive this controller.
    M3UPlaylistViewController(M3U::PlaylistInfo& playlistInfo, BrowserServices services, QWidget* parent = nullptr);
    ~M3UPlaylistViewController() override;

    M3U::PlaylistInfo& playlistInfo() const { return playlistInfo_; }
    M3UIndexingStore& store(); // made on first use
    ui::CollectionView& collectionView();
    DataSource& viewDataSource();
    ui::SearchField& searchField();
    const std::optional<QString>& channelFilter() const { return channelFilter_; }

    void applySnapshot(const M3UPlaylistSnapshotBuilder::Filters& filters, bool animatingDifferences);
    void updateContinueWatching(const QList<M3U::Recent>& recents);
    // Deletes the playlist's thumbnails and indexes it afresh; a failure alerts and keeps the store.
    void regenerateThumbnails();
    // A search of every edit of the field; none when it is cancelled.
    void search(const std::optional<QString>& text);
    // Sets the playlist's current channel and pushes the channel player, in the next turn.
    void play(const M3U::Channel& channel);
    std::optional<ui::Menu> contextMenu(ui::IndexPath path);
    // The playlist is gone: no more probes.
    void stopIndexing();

signals:
    void indexingProgress(float progress);
    void snapshotApplied();
    // A screen this controller opened (the channel player, a sheet, a guide screen).
    void screenShown(ui::ViewController* screen);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QList<QUrl> tvgURLs() const;
    M3UPlaylistSnapshotBuilder::Filters storedFilters(std::optional<QString> searchText) const;
    void channelsDidUpdate();
    void connectStore();
    void installSearchController();
    ui::CollectionViewCell* cell(ui::CollectionView& view, ui::IndexPath path, const Item& item);
    ui::CollectionReusableView* headerView(ui::CollectionView& view, const QString& kind, ui::IndexPath path);
    ui::SectionLayout layoutSection(int section, const ui::LayoutEnvironment& environment) const;
    void highlightWhileOpen(ui::IndexPath path, QWidget* menu);
    // The tiles on screen (the channels and "Continue Watching") read their programme again.
    void refreshProgramLines();

    // Actions of the menus.
    ui::Menu channelMenu(const M3U::Channel& channel, bool isRecent);
    ui::Menu sourceMenu(const QUrl& url);
    void showInfo(const M3U::Channel& channel);
    void playOnTV(const M3U::Channel& channel);
    void removeFromRecents(const M3U::Channel& channel);
    void present(ui::ViewController* screen, bool asSheet);

    M3U::PlaylistInfo& playlistInfo_;
    BrowserServices services_;
    platform::settings::AppDefaults<bool> developerModeEnabled_;
    QPointer<DNSResolver> resolve_;
    std::unique_ptr<QueryCore> recents_;
    std::unique_ptr<M3UIndexingStore> store_;
    QMetaObject::Connection storeProgress_;
    QPointer<ui::SearchField> searchField_;
    ui::CollectionView* collectionView_ = nullptr;
    std::unique_ptr<DataSource> viewDataSource_;
    std::optional<QString> channelFilter_;
    QSet<QUrl> guideUpdates_; // the guide sources updating, as last announced
    // Which of the model's lists something was made from: the same shared lists are the same load.
    struct ListsKey {
        M3U::Playlist playlist;
        QList<M3U::Recent> recents;
        QList<M3U::Category> categories;
        static ListsKey of(const M3U::PlaylistInfo& info);
        bool matches(const M3U::PlaylistInfo& info) const;
    };
    const M3UPlaylistSnapshotSource& snapshotSource();
    // The rebuild of a change of the lists: its source and snapshot are made on the thread pool.
    void rebuildInBackground(M3UPlaylistSnapshotBuilder::Filters filters);
    void show(M3UPlaylistSnapshot snapshot, bool animatingDifferences);
    platform::concurrency::LatestRequest builds_;
    // The lists the last channel-list rebuild read: the model announces a load one turn after
    // storing it, and a collection made in that turn has already shown those lists.
    std::optional<ListsKey> announcedLists_;
    std::optional<ListsKey> sourceLists_;
    std::shared_ptr<const M3UPlaylistSnapshotSource> source_;
};
