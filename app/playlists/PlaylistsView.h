#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/playlists/PlaylistSection.h"
#include "app/playlists/PlaylistState.h"
#include "app/playlists/PlaylistsServices.h"

#include "platform/ui/collection/DiffableDataSource.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class PlaylistsEmptyView;
class PlaylistsModel;
class PlaylistTileActions;
class QStackedLayout;
namespace ui {
class ViewController;
}

// The list of sources: nothing until the playlist database has answered, the invitation to add a
// source when no playlist is stored, otherwise a grid of tiles in up to five sections. A playlist
// tile opens its playlist through `action`; the sheets and alerts its tiles ask for through the
// shared state are presented from here. Arrows move between tiles, Enter opens one, a right-click
// or a press-and-hold opens a tile's menu.
class PlaylistsView : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(const M3U::Playlist&)>;
    enum class Content { nothing, empty, grid };

    // A tile's identity: the record it stands for, and which kind of tile shows it.
    struct TileID {
        qint64 subscription = 0;
        bool playlist = false;
        bool operator==(const TileID&) const = default;
        friend size_t qHash(const TileID& id, size_t seed = 0) { return qHashMulti(seed, id.subscription, id.playlist); }
    };
    using DataSource = ui::DiffableDataSource<int, TileID>;

    PlaylistsView(PlaylistsServices services, Action action, QWidget* parent = nullptr);
    ~PlaylistsView() override;

    PlaylistsModel& model() const { return *model_; }
    PlaylistTileActions& tileActions() const { return *actions_; }
    Content content() const;
    ui::CollectionView* collectionView() const { return collection_; }
    PlaylistsEmptyView* emptyView() const { return empty_; }
    const DataSource& dataSource() const { return *dataSource_; }

    static constexpr qreal minimumTileWidth = 160;
    static constexpr qreal spacing = 12;

private:
    void applySections();
    void refreshTiles();
    void presentForState();
    void keepUntilClosed(ui::ViewController* presented, std::function<void(PlaylistState&)> reset);
    std::optional<ui::Menu> contextMenu(ui::IndexPath path);
    void select(ui::IndexPath path);
    ui::SectionLayout sectionLayout(int section, const ui::LayoutEnvironment& environment) const;

    PlaylistsModel* model_;
    std::unique_ptr<PlaylistTileActions> actions_;
    QStackedLayout* stack_;
    QWidget* nothing_;
    PlaylistsEmptyView* empty_;
    ui::CollectionView* collection_;
    std::unique_ptr<DataSource> dataSource_;
    QHash<TileID, PlaylistTile> tiles_;
    QPointer<ui::ViewController> editSheet_, exportSheet_, renameAlert_, playlistDeletionAlert_, subscriptionDeletionAlert_;
};
