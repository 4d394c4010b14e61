#include "app/playlists/PlaylistsView.h"

#include "app/playlists/AddSourceForms.h"
#include "app/playlists/PlaylistGridItem.h"
#include "app/playlists/PlaylistTileActions.h"
#include "app/playlists/PlaylistsEmptyView.h"
#include "app/playlists/PlaylistsHeaderView.h"
#include "app/playlists/PlaylistsModel.h"
#include "app/playlists/SourceActionSheets.h"
#include "app/playlists/SubscriptionGridItem.h"
#include "app/playlists/SubscriptionMenu.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/theme/Theme.h"

#include <QStackedLayout>
#include <QTimer>

namespace {
const QString headerKind = ui::elementKindText(ui::ElementKind::SectionHeader);

PlaylistsView::TileID idOf(const PlaylistTile& tile, qint64 fallback)
{
    return {tile.subscription().id.value_or(fallback), tile.isPlaylistTile()};
}
} // namespace

PlaylistsView::PlaylistsView(PlaylistsServices services, Action action, QWidget* parent)
    : QWidget(parent), model_(new PlaylistsModel(services, this)), actions_(std::make_unique<PlaylistTileActions>(*model_, this)),
      stack_(new QStackedLayout(this)), nothing_(new QWidget(this)), empty_(new PlaylistsEmptyView(
          [&manager = services.manager](SubscribePromptView::SheetType type, ui::ViewController* from) {
              return presentSubscribeForm(type, manager, from);
          },
          this)),
      collection_(new ui::CollectionView({}, this))
{
    actions_->setAction(std::move(action));
    stack_->addWidget(nothing_);
    stack_->addWidget(empty_);
    stack_->addWidget(collection_);
    // The tiles take the keys when the screen shows and when a sheet over it goes.
    ui::ViewController::setPreferredFocusWidget(this, collection_);

    collection_->setFrameShape(QFrame::NoFrame);
    collection_->setSectionProvider([this](int section, const ui::LayoutEnvironment& environment) {
        return sectionLayout(section, environment);
    });
    collection_->registerCell<PlaylistGridItem>();
    collection_->registerCell<SubscriptionGridItem>();
    collection_->registerSupplementaryView<PlaylistsHeaderView>(headerKind);
    dataSource_ = std::make_unique<DataSource>(collection_, [this](ui::CollectionView& view, ui::IndexPath path, const TileID& id) -> ui::CollectionViewCell* {
        const PlaylistTile tile = tiles_.value(id);
        const bool dark = ui::Theme::shared().isDark();
        if (const M3U::Playlist* shown = tile.playlist()) {
            auto* cell = view.dequeueReusableCell<PlaylistGridItem>(path);
            const M3U::Playlist& playlist = *shown;
            cell->configure({playlist, model_->currentDate(), model_->defaultChannelPlaylist.value() == std::optional<QUrl>(playlist.url),
                             model_->isUpdating(playlist), dark});
            QPointer<PlaylistsView> self(this);
            cell->setMenuProvider([self, playlist, subscription = tile.subscription()]() -> std::optional<ui::Menu> {
                if (!self)
                    return std::nullopt;
                return self->actions_->menu(playlist, subscription);
            });
            return cell;
        }
        auto* cell = view.dequeueReusableCell<SubscriptionGridItem>(path);
        cell->configure({tile.subscription(), model_->currentDate(), model_->isRestoring(tile.subscription()), dark});
        return cell;
    });
    dataSource_->supplementaryViewProvider = [this](ui::CollectionView& view, const QString& kind, ui::IndexPath path) -> ui::CollectionReusableView* {
        const auto& sections = model_->sections();
        if (path.section < 0 || path.section >= sections.size())
            return nullptr;
        auto* header = view.dequeueReusableSupplementaryView<PlaylistsHeaderView>(kind, path);
        header->configure(sections[path.section].kind, sections[path.section].topDivider, path.section == 0 ? spacing : 0);
        return header;
    };
    collection_->onSelect = [this](ui::IndexPath path) { select(path); };
    collection_->contextMenuProvider = [this](ui::IndexPath path) { return contextMenu(path); };

    connect(model_, &PlaylistsModel::sectionsChanged, this, &PlaylistsView::applySections);
    connect(model_, &PlaylistsModel::tilesChanged, this, &PlaylistsView::refreshTiles);
    connect(model_, &PlaylistsModel::currentDateChanged, this, &PlaylistsView::refreshTiles);
    connect(model_, &PlaylistsModel::stateChanged, this, &PlaylistsView::presentForState);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, &PlaylistsView::refreshTiles);
    applySections();
}

PlaylistsView::~PlaylistsView()
{
    // The data source lets go of the view before the view goes with this widget.
    dataSource_.reset();
}

PlaylistsView::Content PlaylistsView::content() const
{
    if (!model_->hasLoaded())
        return Content::nothing;
    return model_->isEmpty() ? Content::empty : Content::grid;
}

ui::SectionLayout PlaylistsView::sectionLayout(int section, const ui::LayoutEnvironment& environment) const
{
    ui::SectionLayout layout = ui::GridLayout::adaptiveSection(environment, minimumTileWidth, spacing, spacing, 0);
    layout.groupHeight = SourceTileCell::tileHeight;
    // The header takes the place of the grid's row above the tiles; the grid's top padding goes
    // above the first header.
    layout.contentInsets.top = 0;
    const auto& sections = model_->sections();
    if (section >= 0 && section < sections.size())
        layout.withBoundaryItem(ui::ElementKind::SectionHeader,
                                PlaylistsHeaderView::height(sections[section].kind, sections[section].topDivider) + (section == 0 ? spacing : 0));
    return layout;
}

void PlaylistsView::applySections()
{
    const bool tilesArrive = content() == Content::grid && stack_->currentWidget() != collection_;
    stack_->setCurrentIndex(int(content()));
    if (tilesArrive)
        ui::ViewController::offerKeys(collection_);
    const QHash<TileID, PlaylistTile> before = std::exchange(tiles_, {});
    DataSource::Snapshot snapshot;
    QList<TileID> changed;
    qint64 fallback = -1;
    for (const PlaylistSection& section : model_->sections()) {
        snapshot.appendSections({int(section.kind)});
        QList<TileID> ids;
        ids.reserve(section.tiles.size());
        for (const PlaylistTile& tile : section.tiles) {
            const TileID id = idOf(tile, fallback--);
            tiles_.insert(id, tile);
            ids.append(id);
            const auto shown = before.constFind(id);
            if (shown != before.cend() && !(*shown == tile))
                changed.append(id);
        }
        snapshot.appendItems(ids);
    }
    // Records keep their identity while their contents change: those tiles are drawn again. A
    // refresh publishes the whole list for each playlist it stores; the others stay as they are.
    snapshot.reconfigureItems(changed);
    dataSource_->apply(std::move(snapshot));
}

void PlaylistsView::refreshTiles()
{
    DataSource::Snapshot snapshot = dataSource_->snapshot();
    snapshot.reconfigureItems(snapshot.itemIdentifiers());
    dataSource_->apply(std::move(snapshot));
}

void PlaylistsView::select(ui::IndexPath path)
{
    const auto id = dataSource_->itemIdentifier(path);
    if (!id)
        return;
    const PlaylistTile tile = tiles_.value(*id);
    if (const M3U::Playlist* playlist = tile.playlist())
        actions_->openCheckingSize(*playlist, tile.subscription());
}

std::optional<ui::Menu> PlaylistsView::contextMenu(ui::IndexPath path)
{
    const auto id = dataSource_->itemIdentifier(path);
    if (!id)
        return std::nullopt;
    const PlaylistTile tile = tiles_.value(*id);
    if (const M3U::Playlist* playlist = tile.playlist())
        return actions_->menu(*playlist, tile.subscription());
    QPointer<PlaylistsModel> model(model_);
    const auto subscriptionId = tile.subscription().id;
    return SubscriptionMenu::contextMenu(tile.subscription(), [model, subscriptionId] {
        if (model && subscriptionId)
            model->updateState([&](PlaylistState& state) { state.setSubscriptionConfirmDeletion(subscriptionId); });
    });
}

void PlaylistsView::presentForState()
{
    ui::ViewController* from = ui::ViewController::of(this);
    if (!from)
        return;
    const PlaylistState& state = model_->state();
    if (state.playlistInEditing() && !editSheet_) {
        editSheet_ = SourceActionSheets::presentPlaylistEdit(*model_, *state.playlistInEditing(), from);
        keepUntilClosed(editSheet_, [](PlaylistState& s) { s.setPlaylistInEditing(std::nullopt); });
    }
    if (state.playlistToExport() && !exportSheet_) {
        exportSheet_ = SourceActionSheets::presentPlaylistExport(*model_, *state.playlistToExport(), from);
        keepUntilClosed(exportSheet_, [](PlaylistState& s) { s.setPlaylistToExport(std::nullopt); });
    }
    if (state.showPlaylistRenamingAlert() && state.playlistInRenaming() && !renameAlert_) {
        renameAlert_ = SourceActionSheets::presentRenameAlert(*model_, from);
        keepUntilClosed(renameAlert_, [](PlaylistState& s) { s.setShowPlaylistRenamingAlert(false); });
    }
    if (state.showSubscriptionConfirmDeletionAlert() && state.subscriptionConfirmDeletion() && !subscriptionDeletionAlert_) {
        subscriptionDeletionAlert_ = SourceActionSheets::presentSubscriptionDeletionAlert(*model_, from);
        keepUntilClosed(subscriptionDeletionAlert_, [](PlaylistState& s) { s.setShowSubscriptionConfirmDeletionAlert(false); });
    }
    if (state.showPlaylistConfirmDeletionAlert() && state.playlistConfirmDeletion() && !playlistDeletionAlert_) {
        playlistDeletionAlert_ = SourceActionSheets::presentPlaylistDeletionAlert(*model_, from);
        keepUntilClosed(playlistDeletionAlert_, [](PlaylistState& s) { s.setShowPlaylistConfirmDeletionAlert(false); });
    }
}

void PlaylistsView::keepUntilClosed(ui::ViewController* presented, std::function<void(PlaylistState&)> reset)
{
    QPointer<PlaylistsModel> model(model_);
    auto lower = [model, reset] {
        if (model)
            model->updateState(reset);
    };
    if (presented)
        connect(presented, &QObject::destroyed, this, lower);
    else // nothing could be shown over what is up already: the request lapses
        QTimer::singleShot(0, this, lower);
}
