/*
 * Shows the stored favourites as a grid of posters, kept current by a database query. viewDidLoad
 * builds three pages in a fixed order, spinner, empty prompt and grid; viewWillAppear starts the
 * query, and its deliveries go through apply, which stores the list, reloads the grid and picks
 * the page. The grid's items are only positions in favorites_, so the cell builder and the menu
 * look the favourite up there after checking the bounds. Undoing a favourite goes to the manager
 * and leaves the grid alone until the next delivery.
 */
#include "app/browser/FavoritesView.h"

#include "app/browser/ChannelEdits.h"
#include "app/browser/M3UChannelInfoView.h"
#include "app/browser/M3UChannelPosterView.h"
#include "app/indexing/M3UChannelThumbnailURLs.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/database/Query.h"
#include "app/storage/manager/M3UManager.h"

#include "Castra/CastraSend.h"
#include "Lumen/DNSResolver.h"

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/services/Pasteboard.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
using FavoritesQuery = Query<M3UFavoriteRequest>;
constexpr qreal spacing = 8;
// Fixed for each tile, because viewDidLoad adds it into the row height.
constexpr qreal textHeight = 60;

QLabel* line(const QString& text, const QFont& font, std::function<QColor(const ui::Palette&)> color)
{
    auto* label = new QLabel(text);
    // Channel and playlist titles pass through here; as plain text, markup in them is shown
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // The colour goes in as a function of the palette, so it can be worked out again for another
    // theme.
    ui::setThemedRole(label, QPalette::WindowText, std::move(color));
    return label;
}

// The secondary label's colour at a fraction of its opacity.
QColor fainter(const ui::Palette& palette, qreal opacity)
{
    QColor faint = palette.secondaryLabel;
    // Scaled rather than set, so the colour's own transparency still counts: 0.6 of an alpha of
    // 0.5 gives 0.3.
    faint.setAlphaF(faint.alphaF() * opacity);
    return faint;
}

// A favourite's tile: its poster over its title and playlist line.
class FavoriteGridItem : public QWidget {
public:
    // Builds the tile once from the favourite and has no way to update it, so a changed favourite
    // needs a new tile.
    FavoriteGridItem(const M3U::Favorite& favorite, ui::ImageLoader* loader)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        auto* poster = new M3UChannelPosterView(this, loader);
        poster->setContent(false, favorite.channel, FavoritesView::thumbnailURL(favorite));
        column->addWidget(poster);
        auto* text = new QWidget(this);
        text->setFixedHeight(int(textHeight));
        auto* lines = new QVBoxLayout(text);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        auto* title = line(favorite.channel.title, ui::Font::preferred(ui::TextStyle::Subheadline),
                           [](const ui::Palette& palette) { return palette.label; });
        title->setObjectName(QStringLiteral("FavoriteTitle"));
        lines->addWidget(title);
        // Without a playlist the row is left out, and the fixed height of the text block keeps the
        // tile as tall as the others.
        if (const auto playlist = FavoritesView::playlistLine(favorite)) {
            const auto faint = [](const ui::Palette& palette) { return fainter(palette, 0.6); };
            auto* row = new QHBoxLayout;
            row->setSpacing(3);
            auto* name = line(playlist->first, ui::Font::system(14), faint);
            name->setObjectName(QStringLiteral("FavoritePlaylist"));
            auto* number = line(playlist->second, ui::Font::system(14), faint);
            number->setObjectName(QStringLiteral("FavoriteNumber"));
            row->addWidget(name);
            row->addWidget(number);
            row->addStretch();
            lines->addLayout(row);
        }
        lines->addStretch();
        column->addWidget(text);
    }
};

// The empty state: a large faint symbol over a faint title.
QWidget* emptyPrompt(const QString& symbol, const QString& title)
{
    auto* prompt = new QWidget;
    auto* column = new QVBoxLayout(prompt);
    column->setContentsMargins(40, 0, 40, 0);
    column->setSpacing(20);
    column->addStretch();
    auto* image = new QLabel;
    // The tint is baked into the pixmap, which a palette change alone would not recolour, so it is
    // made inside the callback given to followTheme.
    ui::followTheme(image, [image, symbol] {
        QColor faint = ui::Theme::shared().palette().secondaryLabel;
        // Replaces the alpha outright, unlike fainter, which scales it.
        faint.setAlphaF(0.2);
        image->setPixmap(ui::SymbolImage::named(symbol)->withTint(faint).pixmap(100));
    });
    image->setAlignment(Qt::AlignCenter);
    column->addWidget(image);
    QFont font = ui::Font::preferred(ui::TextStyle::Title2);
    font.setWeight(QFont::DemiBold);
    auto* label = line(title, font, [](const ui::Palette& palette) {
        QColor faint = palette.secondaryLabel;
        faint.setAlphaF(0.5);
        return faint;
    });
    label->setObjectName(QStringLiteral("EmptyTitle"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch();
    return prompt;
}
} // namespace

FavoritesView::FavoritesView(BrowserServices services, QWidget* parent) : ui::ViewController(parent), services_(std::move(services))
{
    setTitle(tr("Favorites"));
    navigationItem()->setTitle(tr("Favorites"));
    share_ = ui::BarButtonItem::withImage(QStringLiteral("square.and.arrow.up"), [] {}, this);
    // apply enables it while there is at least one favourite.
    share_->setEnabled(false);
    navigationItem()->setLeftBarButtonItem(share_);
}

FavoritesView::~FavoritesView() = default;

std::optional<QUrl> FavoritesView::thumbnailURL(const M3U::Favorite& favorite)
{
    // The address is worked out from the channel and its playlist together, so a favourite without
    // its playlist has none.
    if (!favorite.playlist)
        return std::nullopt;
    const QList<QUrl> urls = M3U::thumbnailURLs(favorite.channel, *favorite.playlist);
    if (urls.isEmpty())
        return std::nullopt;
    return urls.first();
}

std::optional<QPair<QString, QString>> FavoritesView::playlistLine(const M3U::Favorite& favorite)
{
    if (!favorite.playlist)
        return std::nullopt;
    // The stored index counts from 0 and the shown number from 1: index 4 reads "#5".
    return QPair<QString, QString>{favorite.playlist->title, QStringLiteral("#") + QString::number(favorite.channel.index + 1)};
}

void FavoritesView::viewDidLoad()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    auto* spinnerPage = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    auto* spinner = new ui::SpinnerView;
    spinner->setFixedSize(24, 24);
    spinner->setColor(QColor(Qt::gray));
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    // Page 0, on which the stack starts and stays until the first delivery. apply selects the
    // others by number, so the order of these addWidget calls matters.
    stack_->addWidget(spinnerPage);
    stack_->addWidget(emptyPrompt(QStringLiteral("star"), tr("No Favorites")));

    grid_ = new ui::CollectionView([this](int, const ui::LayoutEnvironment& environment) {
        ui::SectionLayout section = ui::GridLayout::adaptiveSection(environment, minimumColumnWidth, spacing, 0, 9.0 / 16);
        // The 16 is twice the side inset of 8 set in contentInsets below; the two have to change
        // together.
        const qreal itemWidth = section.itemCellWidth(environment.containerWidth - 16);
        // Mirrors the column of FavoriteGridItem: a 16:9 poster with its shadow margin above and
        // below, the spacing of 3 and the text block. A cell 320 wide gives 180 + 3 + 60 = 243
        // plus both margins. A change to the tile's layout has to be repeated here.
        section.groupHeight = itemWidth * 9 / 16 + 2 * M3UChannelPosterView::shadowMargin + 3 + textHeight;
        section.contentInsets = {18, 8, 18, 8};
        return section;
    });
    grid_->registerCell<ui::HostingCell>();
    dataSource_ = std::make_unique<ui::DiffableDataSource<int, int>>(
        grid_, [this](ui::CollectionView& view, ui::IndexPath path, const int& index) -> ui::CollectionViewCell* {
            auto* cell = view.dequeueReusableCell<ui::HostingCell>(path);
            // A position may lie beyond a list that has since become shorter; its cell then gets
            // no new content.
            if (favorites_ && index < favorites_->size())
                cell->setContent(new FavoriteGridItem(favorites_->at(index), services_.imageLoader));
            return cell;
        });
    grid_->contextMenuProvider = [this](ui::IndexPath path) { return menu(path.item); };
    stack_->addWidget(grid_);
    layout->addWidget(stack_);
}

void FavoritesView::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // A screen that appears again while its query still runs, as after a sheet closes, keeps it.
    // Without a database the spinner stays.
    if (query_ || !services_.playlistDatabase)
        return;
    auto* query = new FavoritesQuery(M3UFavoriteRequest{}, services_.playlistDatabase);
    query_.reset(query);
    // The slot may hold the raw pointer because the query is also the sender: deleting it ends the
    // connection.
    connect(query, &QueryCore::valueChanged, this, [this, query] {
        if (query->wrappedValue())
            apply(*query->wrappedValue());
    });
    // Started only after connecting, so that a value delivered at once is not missed.
    query->update();
}

void FavoritesView::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    // Still observed behind a sheet it presents; stopped once it leaves the stack.
    if (!presentedViewController() && !parentViewController())
        query_.reset();
}

void FavoritesView::apply(const QList<M3U::Favorite>& favorites)
{
    // Each delivery with favourites looks for televisions afresh; the menus built later use it.
    if (!favorites.isEmpty() && services_.makeResolver) {
        // deleteLater frees the old resolver from the event loop, after any call now running on it
        // has returned. An empty delivery does not come here and keeps the resolver there is.
        if (resolve_)
            resolve_->deleteLater();
        resolve_ = services_.makeResolver(this);
    }
    // Replaced before the snapshot is applied, because the cells built from it read favorites_ by
    // position.
    favorites_ = favorites;
    share_->setEnabled(!favorites.isEmpty());
    ui::DiffableSnapshot<int, int> snapshot;
    snapshot.appendSections({0});
    QList<int> items;
    for (int i = 0; i < favorites.size(); ++i)
        items.append(i);
    snapshot.appendItems(items);
    // Positions do not tell which favourite they stand for: when the first of three goes, 0 and 1
    // remain but now mean other channels. Comparing snapshots would miss that, so the cells are
    // reloaded.
    dataSource_->applySnapshotUsingReloadData(std::move(snapshot));
    stack_->setCurrentIndex(favorites.isEmpty() ? 1 : 2);
    emit favoritesChanged();
}

// The number of the visible page; also 0, the spinner's, before viewDidLoad has built the stack.
int FavoritesView::shownContent() const
{
    return stack_ ? stack_->currentIndex() : 0;
}

std::optional<ui::Menu> FavoritesView::menu(int index)
{
    if (!favorites_ || index < 0 || index >= favorites_->size())
        return std::nullopt;
    // Copied, so an open menu keeps acting on the favourite it was opened for even if a delivery
    // replaces the list meanwhile.
    const M3U::Favorite favorite = favorites_->at(index);
    // The view may be destroyed while the menu is open, so the handlers that call back into it
    // check this pointer first.
    QPointer<FavoritesView> self(this);
    auto action = [](const QString& title, const QString& image, std::function<void()> handler, bool destructive = false) {
        ui::MenuAction made;
        made.title = title;
        made.image = image;
        made.handler = std::move(handler);
        made.destructive = destructive;
        return made;
    };
    ui::Menu first;
    first.displayInline = true;
    first.children.append(action(tr("Get Info"), QStringLiteral("info.circle"), [self, favorite] {
        if (self)
            self->showInfo(favorite);
    }));
    first.children.append(action(tr("Copy URL"), QStringLiteral("document.on.document"),
                                 [text = favorite.channel.urlString] { ui::Pasteboard::copy(text); }));
    // Offered only when a television is already known as the menu is built. The first one's
    // address is copied, so the handler does not need the resolver, which a later delivery may
    // replace.
    if (resolve_ && !resolve_->remotes().isEmpty()) {
        const Address address = resolve_->remotes().first().address;
        first.children.append(action(tr("Play on TV"), QStringLiteral("airplay.video"), [self, favorite, address] {
            if (!favorite.playlist)
                return;
            // Asked for when the item is chosen, since another screen may be on top by then.
            ui::ViewController* presenter = ui::ViewController::topMost();
            if (!presenter)
                return;
            playOnTV(CastraClient(address), favorite.channel, *favorite.playlist, presenter);
        }));
    }
    ui::Menu second;
    second.displayInline = true;
    second.children.append(action(tr("Undo Favorite"), QStringLiteral("star.slash"), [self, channel = favorite.channel] {
        if (self)
            self->unfavorite(channel);
    }, true));
    ui::Menu menu;
    menu.children = {first, second};
    return menu;
}

void FavoritesView::unfavorite(const M3U::Channel& channel)
{
    // favorites_ is not touched here: the tile goes when the query delivers a list without it.
    ChannelEdits::unfavorite(services_.playlistManager, channel);
}

void FavoritesView::showInfo(const M3U::Favorite& favorite)
{
    // A favourite without its playlist still opens its sheet, with default LinkSecrets and no
    // thumbnail.
    auto* sheet = ui::HostingController::transparent(new M3UChannelInfoView(
        favorite.channel, favorite.playlist ? M3U::LinkSecrets::of(*favorite.playlist) : M3U::LinkSecrets{}, thumbnailURL(favorite), std::nullopt, services_.guideDatabase, services_.imageLoader));
    sheet->setSheetDetents({ui::SheetDetent::medium(), ui::SheetDetent::large()});
    present(sheet, true);
}
