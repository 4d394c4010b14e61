#include "app/browser/M3UPlaylistViewController.h"

#include "app/browser/ChannelEdits.h"
#include "app/browser/BrowserNeighbours.h"
#include "app/browser/M3UChannelGridItem.h"
#include "app/browser/M3UChannelInfoView.h"
#include "app/browser/M3UPlaylistCells.h"
#include "app/browser/M3UPlaylistLayout.h"
#include "app/browser/M3UPlaylistMenus.h"
#include "app/guide/database/EPGSourceRequest.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/indexing/M3UIndexingStore.h"
#include "app/model/M3UChannelLink.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/database/Query.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/storage/manager/M3UManager.h"

#include "Castra/CastraSend.h"
#include "Lumen/DNSResolver.h"

#include "platform/concurrency/RunOffThread.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/SettingsNotifier.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/SearchField.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/services/Pasteboard.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace keys = platform::settings::keys;
namespace defaults = platform::settings::defaults;

namespace {
using RecentsQuery = Query<M3UPlaylistRecentsRequest>;

// What lies under a channel's tile while its menu is open: the tile lifted on a rounded plate.
class MenuHighlight : public QWidget {
public:
    using QWidget::QWidget;
    static constexpr int outset = 4;
    static constexpr qreal radius = 12;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(path, ui::Theme::shared().palette().background);
    }
};
} // namespace

M3UPlaylistViewController::M3UPlaylistViewController(M3U::PlaylistInfo& playlistInfo, BrowserServices services,
                                                     QWidget* parent)
    : ui::ViewController(parent), playlistInfo_(playlistInfo), services_(std::move(services)),
      developerModeEnabled_(defaults::mainDeveloperMode, keys::mainDeveloperMode)
{
    if (services_.makeResolver)
        resolve_ = services_.makeResolver(this);
    if (services_.guideManager)
        connect(services_.guideManager, &EPGManager::tvgURLInUpdatesChanged, this, [this](const QSet<QUrl>& urls) {
            // An update that ended may have brought the programmes the tiles on screen name.
            const bool ended = !(guideUpdates_ - urls).isEmpty();
            guideUpdates_ = urls;
            if (ended)
                refreshProgramLines();
        });
}

void M3UPlaylistViewController::refreshProgramLines()
{
    if (!collectionView_)
        return;
    for (const ui::IndexPath& path : collectionView_->indexPathsForVisibleItems())
        if (auto* cell = qobject_cast<M3UChannelCell*>(collectionView_->cellForItem(path)); cell && cell->tile())
            cell->tile()->refreshProgram();
}

M3UPlaylistViewController::~M3UPlaylistViewController()
{
    delete searchField_.data(); // it may sit in the parent's bar
    // What the screen prepared for its channels is freed on the thread pool, as its data source
    // frees its snapshot: tens of thousands of items hold the GUI thread for milliseconds.
    platform::concurrency::releaseOffThread(std::move(source_), std::move(sourceLists_), std::move(announcedLists_));
}

M3UIndexingStore& M3UPlaylistViewController::store()
{
    if (!store_) {
        store_ = std::make_unique<M3UIndexingStore>(playlistInfo_);
        connectStore();
    }
    return *store_;
}

void M3UPlaylistViewController::connectStore()
{
    disconnect(storeProgress_);
    storeProgress_ = connect(store_.get(), &M3UIndexingStore::progressPublished, this,
                             [this](float progress) { emit indexingProgress(progress); });
}

ui::SearchField& M3UPlaylistViewController::searchField()
{
    if (!searchField_) {
        searchField_ = new ui::SearchField;
        connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
        connect(searchField_, &ui::SearchField::cancelled, this, [this] { search(std::nullopt); });
    }
    return *searchField_;
}

ui::CollectionView& M3UPlaylistViewController::collectionView()
{
    if (!collectionView_) {
        collectionView_ = new ui::CollectionView(
            [this](int section, const ui::LayoutEnvironment& environment) { return layoutSection(section, environment); }, this);
        collectionView_->registerCell<TVGURLCell>();
        collectionView_->registerCell<M3UChannelCell>();
        collectionView_->registerSupplementaryView<M3UStickyHeaderView>(ui::elementKindText(ui::ElementKind::SectionHeader));
        collectionView_->registerDecorationView<DecorationView>();
        collectionView_->setContentInsets({0, 0, M3UPlaylistLayout::bottomInset, 0});
        collectionView_->onSelect = [this](ui::IndexPath path) {
            const auto item = viewDataSource().itemIdentifier(path);
            if (!item || !item->channelValue())
                return; // a guide card has its own button
            QTimer::singleShot(0, this, [this, channel = *item->channelValue()] { play(channel); });
        };
        collectionView_->contextMenuProvider = [this](ui::IndexPath path) { return contextMenu(path); };
        collectionView_->contextMenuShown = [this](ui::IndexPath path, ui::MenuView* menu) { highlightWhileOpen(path, menu); };
        collectionView_->setGeometry(rect());
        collectionView_->show();
    }
    return *collectionView_;
}

M3UPlaylistViewController::DataSource& M3UPlaylistViewController::viewDataSource()
{
    if (!viewDataSource_) {
        viewDataSource_ = std::make_unique<DataSource>(
            &collectionView(), [this](ui::CollectionView& view, ui::IndexPath path, const Item& item) { return cell(view, path, item); });
        viewDataSource_->supplementaryViewProvider = [this](ui::CollectionView& view, const QString& kind, ui::IndexPath path) {
            return headerView(view, kind, path);
        };
    }
    return *viewDataSource_;
}

void M3UPlaylistViewController::viewDidLoad()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&collectionView());
    setPreferredFocusWidget(this, &collectionView());
    channelsDidUpdate();
    connect(&playlistInfo_.observed(), &M3U::PlaylistInfo::Observed::channelsUpdatedChanged, this,
            [this] { channelsDidUpdate(); });
    connect(&platform::settings::SettingsNotifier::instance(), &platform::settings::SettingsNotifier::changed, this,
            [this](const QString& key, const QVariant& value) {
                // Each filter change rebuilds with the other filter neutral: the home screen keeps them exclusive.
                if (key == keys::iptvDefaultChannelPlaylistCategoryFilter) {
                    std::optional<QString> group;
                    if (value.typeId() == QMetaType::QString)
                        group = value.toString();
                    applySnapshot({group, false, channelFilter_}, false);
                } else if (key == keys::iptvDefaultChannelPlaylistFavoriteFilter && value.typeId() == QMetaType::Bool) {
                    applySnapshot({std::nullopt, value.toBool(), channelFilter_}, false);
                }
            });
}

void M3UPlaylistViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    const auto& playlist = playlistInfo_.playlist();
    if (!playlist.id || !services_.playlistDatabase)
        return;
    auto* query = new RecentsQuery(M3UPlaylistRecentsRequest{*playlist.id}, services_.playlistDatabase);
    recents_.reset(query);
    connect(query, &QueryCore::valueChanged, this, [this, query] {
        if (query->wrappedValue())
            updateContinueWatching(*query->wrappedValue());
    });
    query->update();
}

void M3UPlaylistViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    recents_.reset();
}

M3UPlaylistSnapshotBuilder::Filters M3UPlaylistViewController::storedFilters(std::optional<QString> searchText) const
{
    using platform::settings::AppDefaults;
    return {platform::settings::readString(keys::iptvDefaultChannelPlaylistCategoryFilter),
            AppDefaults<bool>::valueForKey(keys::iptvDefaultChannelPlaylistFavoriteFilter,
                                           defaults::iptvDefaultChannelPlaylistFavoriteFilter),
            std::move(searchText)};
}

void M3UPlaylistViewController::channelsDidUpdate()
{
    if (announcedLists_ && announcedLists_->matches(playlistInfo_))
        return;
    announcedLists_ = ListsKey::of(playlistInfo_);
    store().startIndexing();
    // The field keeps its text across a change of the channels, and so does what it filters.
    std::optional<QString> text;
    if (searchField_ && !searchField_->text().isEmpty())
        text = searchField_->text();
    rebuildInBackground(storedFilters(text));
}

void M3UPlaylistViewController::rebuildInBackground(M3UPlaylistSnapshotBuilder::Filters filters)
{
    channelFilter_ = filters.searchText;
    const auto ticket = builds_.begin(this);
    // The lists are shared copies: the model swaps in new ones, it never writes these.
    [](platform::concurrency::LatestRequest::TargetTicket<M3UPlaylistViewController> ticket, ListsKey lists,
       M3UPlaylistSnapshotBuilder::Filters filters) -> QCoro::Task<> {
        auto building = platform::concurrency::runOffThread([lists, filters] {
            auto source = std::make_shared<const M3UPlaylistSnapshotSource>(
                M3UPlaylistSnapshotSource::make(lists.playlist, lists.recents, lists.categories));
            M3UPlaylistSnapshot snapshot = M3UPlaylistSnapshotBuilder::build(*source, filters);
            snapshot.ensureIndexes();
            return std::make_pair(std::move(source), std::move(snapshot));
        });
        auto built = co_await building;
        M3UPlaylistViewController* self = ticket.target();
        if (!self)
            co_return; // gone, or a newer rebuild was asked for
        self->sourceLists_ = std::move(lists);
        self->source_ = std::move(built.first);
        self->show(std::move(built.second), true);
    }(ticket, ListsKey::of(playlistInfo_), std::move(filters));
}

M3UPlaylistViewController::ListsKey M3UPlaylistViewController::ListsKey::of(const M3U::PlaylistInfo& info)
{
    return {info.playlist(), info.recents(), info.categories()};
}

bool M3UPlaylistViewController::ListsKey::matches(const M3U::PlaylistInfo& info) const
{
    return playlist == info.playlist() && recents.isSharedWith(info.recents()) && categories.isSharedWith(info.categories());
}

const M3UPlaylistSnapshotSource& M3UPlaylistViewController::snapshotSource()
{
    if (!source_ || !sourceLists_ || !sourceLists_->matches(playlistInfo_)) {
        sourceLists_ = ListsKey::of(playlistInfo_);
        source_ = std::make_shared<const M3UPlaylistSnapshotSource>(
            M3UPlaylistSnapshotSource::make(playlistInfo_.playlist(), playlistInfo_.recents(), playlistInfo_.categories()));
    }
    return *source_;
}

void M3UPlaylistViewController::applySnapshot(const M3UPlaylistSnapshotBuilder::Filters& filters, bool animatingDifferences)
{
    builds_.supersede(); // a rebuild under way would show older filters
    channelFilter_ = filters.searchText;
    show(M3UPlaylistSnapshotBuilder::build(snapshotSource(), filters), animatingDifferences);
}

void M3UPlaylistViewController::show(M3UPlaylistSnapshot snapshot, bool animatingDifferences)
{
    viewDataSource().apply(std::move(snapshot), animatingDifferences);
    // The field, and the bar it lays out again, come a turn after the first tiles.
    QTimer::singleShot(0, this, [this] { installSearchController(); });
    emit snapshotApplied();
}

void M3UPlaylistViewController::updateContinueWatching(const QList<M3U::Recent>& recents)
{
    if (auto next = M3UPlaylistSnapshotBuilder::withContinueWatching(viewDataSource().snapshot(), recents)) {
        viewDataSource().apply(std::move(*next), true);
        emit snapshotApplied();
    }
}

void M3UPlaylistViewController::installSearchController()
{
    ui::ViewController* parent = parentViewController();
    if (parent && !parent->navigationItem()->searchField())
        parent->navigationItem()->setSearchField(&searchField());
}

void M3UPlaylistViewController::search(const std::optional<QString>& text)
{
    applySnapshot(storedFilters(text), false);
}

void M3UPlaylistViewController::regenerateThumbnails()
{
    std::unique_ptr<M3UIndexingStore> fresh;
    try {
        fresh = store().regenerateAll();
    } catch (const std::exception& error) {
        platform::Utility::handle(QString::fromUtf8(error.what()), std::nullopt, platform::ErrorPolicy::alert());
        return;
    }
    store_ = std::move(fresh);
    connectStore();
    applySnapshot(storedFilters(std::nullopt), true);
    // Cells made from now on follow the new store; those on screen are made again.
    collectionView().reloadData();
}

void M3UPlaylistViewController::stopIndexing()
{
    if (store_)
        store_->close();
}

void M3UPlaylistViewController::play(const M3U::Channel& channel)
{
    playlistInfo_.setChannel(channel);
    ui::NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    ui::ViewController* player = BrowserNeighbours::makeChannelPlayer(playlistInfo_, &store(), services_);
    navigation->pushViewController(player, true);
    emit screenShown(player);
}

QList<QUrl> M3UPlaylistViewController::tvgURLs() const
{
    return playlistInfo_.playlist().tvgURLs();
}

ui::SectionLayout M3UPlaylistViewController::layoutSection(int section, const ui::LayoutEnvironment& environment) const
{
    if (!viewDataSource_)
        return {};
    const auto identifier = viewDataSource_->sectionIdentifier(section);
    if (!identifier)
        return {};
    const bool last = section + 1 == viewDataSource_->numberOfSections();
    return M3UPlaylistLayout::section(identifier->kind(), last, environment);
}

ui::CollectionViewCell* M3UPlaylistViewController::cell(ui::CollectionView& view, ui::IndexPath path, const Item& item)
{
    if (const QUrl* url = item.tvgURL()) {
        auto* cell = view.dequeueReusableCell<TVGURLCell>(path);
        cell->setContent(BrowserNeighbours::makeGuideCard(path.item + 1, *url, playlistInfo_.playlist(), playlistInfo_.channels(),
                                                          {services_.guideDatabase, services_.guideManager, services_.imageLoader}));
        return cell;
    }
    auto* cell = view.dequeueReusableCell<M3UChannelCell>(path);
    cell->configure(*item.channelValue(), playlistInfo_.playlist(), &store(), services_.imageLoader);
    if (cell->tile())
        cell->tile()->setGuideDatabase(services_.guideDatabase);
    return cell;
}

ui::CollectionReusableView* M3UPlaylistViewController::headerView(ui::CollectionView& view, const QString& kind,
                                                                  ui::IndexPath path)
{
    const auto section = viewDataSource().sectionIdentifier(path.section);
    if (!section)
        return nullptr;
    auto* header = view.dequeueReusableSupplementaryView<M3UStickyHeaderView>(kind, path);
    switch (section->kind()) {
    case Section::Kind::epgs:
        header->setTexts(tr("Guide"), QString());
        break;
    case Section::Kind::continueWatch:
        header->setTexts(tr("Continue Watching"), QString());
        break;
    case Section::Kind::group: {
        if (const auto count = snapshotSource().channelCount(section->name()))
            header->setTexts(section->name(), QString::number(*count));
        else
            header->setTexts(QStringLiteral("#"), QString());
        break;
    }
    }
    return header;
}

void M3UPlaylistViewController::highlightWhileOpen(ui::IndexPath path, QWidget* menu)
{
    const auto item = viewDataSource().itemIdentifier(path);
    ui::CollectionViewCell* cell = collectionView().cellForItem(path);
    if (!item || !cell || item->tvgURL())
        return;
    auto* plate = new MenuHighlight(cell->parentWidget());
    plate->setObjectName(QStringLiteral("MenuHighlight"));
    plate->setGeometry(cell->geometry().adjusted(-MenuHighlight::outset, -MenuHighlight::outset, MenuHighlight::outset,
                                                 MenuHighlight::outset));
    plate->stackUnder(cell);
    plate->show();
    connect(menu, &QObject::destroyed, plate, &QObject::deleteLater);
    connect(menu, SIGNAL(aboutToHide()), plate, SLOT(deleteLater()));
}

std::optional<ui::Menu> M3UPlaylistViewController::contextMenu(ui::IndexPath path)
{
    const auto item = viewDataSource().itemIdentifier(path);
    if (!item)
        return std::nullopt;
    if (const QUrl* url = item->tvgURL())
        return sourceMenu(*url);
    return channelMenu(*item->channelValue(), item->kind() == Item::Kind::recent);
}

ui::Menu M3UPlaylistViewController::channelMenu(const M3U::Channel& channel, bool isRecent)
{
    QPointer<M3UPlaylistViewController> self(this);
    M3UPlaylistMenus::ChannelHandlers handlers;
    handlers.getInfo = [self, channel] {
        if (self)
            self->showInfo(channel);
    };
    handlers.playOnTV = [self, channel] {
        if (self)
            self->playOnTV(channel);
    };
    handlers.toggleFavorite = [self, channel] {
        if (self)
            self->playlistInfo_.toggleFavorite(channel);
    };
    handlers.copyURL = [channel] {
        const QList<M3U::Channel::Link> links = M3U::Channel::Link::links(channel.urlString);
        if (!links.isEmpty())
            ui::Pasteboard::copy(links.first().url.toString(QUrl::FullyEncoded));
    };
    handlers.regenerateThumbnail = [self, channel] {
        if (self)
            self->store().regenerateThumbnail(channel);
    };
    handlers.remove = [self, channel, isRecent] {
        if (!self)
            return;
        if (isRecent)
            self->removeFromRecents(channel);
        else
            self->playlistInfo_.deleteChannel(channel);
    };
    return M3UPlaylistMenus::channelMenu(channel, playlistInfo_.playlist().type,
                                         [self] { return self && self->resolve_ && !self->resolve_->remotes().isEmpty(); },
                                         std::move(handlers));
}

void M3UPlaylistViewController::removeFromRecents(const M3U::Channel& channel)
{
    ChannelEdits::removeFromRecents(services_.playlistManager, channel);
}

void M3UPlaylistViewController::showInfo(const M3U::Channel& channel)
{
    const QList<QUrl> thumbnails = store().thumbnailURLs(channel);
    const QList<M3UIndexingThumbInfo> infos = store().thumbInfos(M3U::Channel::Link::links(channel.urlString));
    std::optional<QUrl> imageURL;
    if (!thumbnails.isEmpty())
        imageURL = thumbnails.first();
    std::optional<M3UIndexingThumbInfo> thumbInfo;
    if (!infos.isEmpty())
        thumbInfo = infos.first();
    auto* sheet = ui::HostingController::transparent(
        new M3UChannelInfoView(channel, M3U::LinkSecrets::of(playlistInfo_.playlist()), imageURL, thumbInfo,
                               services_.guideDatabase, services_.imageLoader));
    sheet->setSheetDetents({ui::SheetDetent::medium(), ui::SheetDetent::large()});
    present(sheet, true);
    ui::Haptic::impact(ui::Haptic::Style::Light);
}

void M3UPlaylistViewController::present(ui::ViewController* screen, bool asSheet)
{
    if (!screen)
        return;
    ui::NavigationController* navigation = navigationController();
    if (!navigation) {
        delete screen;
        return;
    }
    screen->setModalPresentationStyle(asSheet ? ui::PresentationStyle::Sheet : ui::PresentationStyle::FullScreen);
    navigation->present(screen, true);
    emit screenShown(screen);
}

void M3UPlaylistViewController::playOnTV(const M3U::Channel& channel)
{
    if (!resolve_ || resolve_->remotes().isEmpty())
        return;
    const Address address = resolve_->remotes().first().address;
    ::playOnTV(CastraClient(address), channel, playlistInfo_.playlist(), this);
}

ui::Menu M3UPlaylistViewController::sourceMenu(const QUrl& url)
{
    ui::Menu menu;
    menu.title = M3UPlaylistMenus::sourceTitle(url);
    QPointer<M3UPlaylistViewController> self(this);
    // The source's state is read off the GUI thread each time the menu opens.
    menu.children.append(ui::MenuElement::deferred([self, url](ui::MenuElement::Completion done) {
        if (!self)
            return done({});
        [](QPointer<M3UPlaylistViewController> self, QUrl url, ui::MenuElement::Completion done) -> QCoro::Task<> {
            EPGSourceRequest request{url};
            request.withGuide = self->developerModeEnabled_.value();
            const auto pool = self->services_.guideDatabase;
            QCoro::Task<EPGSourceRequest::Value> reading = request.fetchAsync(pool);
            const EPGSourceRequest::Value source = co_await reading;
            if (!self) {
                done({});
                co_return;
            }
            M3UPlaylistMenus::SourceState state{source.tvg.has_value(), source.guide.has_value(),
                                                self->developerModeEnabled_.value()};
            M3UPlaylistMenus::SourceHandlers handlers;
            handlers.showAll = [self, url] {
                if (self)
                    self->present(BrowserNeighbours::makeGuideScreen(
                                      url, {self->services_.guideDatabase, self->services_.guideManager, self->services_.imageLoader}),
                                  true);
            };
            handlers.getInfo = [self, tvg = source.tvg] {
                if (!self || !tvg)
                    return;
                ui::ViewController* info = BrowserNeighbours::makeGuideInfo(
                    *tvg, self->playlistInfo_.playlist(),
                    {self->services_.guideDatabase, self->services_.guideManager, self->services_.imageLoader});
                info->setSheetDetents({ui::SheetDetent::medium(), ui::SheetDetent::large()});
                self->present(info, true);
                ui::Haptic::impact(ui::Haptic::Style::Light);
            };
            handlers.copyURL = [url] { ui::Pasteboard::copy(url); };
            handlers.update = [self, url] {
                if (!self || !self->services_.guideManager)
                    return;
                self->services_.guideManager->update(url, true);
            };
            handlers.reset = [self, guideId = source.guide ? source.guide->id : std::nullopt] {
                if (!self)
                    return;
                // A failed reset says so: the guide stays as it was.
                const auto guidePool = self->services_.guideDatabase;
                platform::ErrorHandle::perform(QObject::tr("Reset"), platform::ErrorPolicy::alert(),
                                               std::function<QCoro::Task<>()>([guideId, guidePool]() -> QCoro::Task<> {
                                                   QCoro::Task<> deleting = deleteGuideCascading(guideId, guidePool);
                                                   co_await deleting;
                                               }));
            };
            done(M3UPlaylistMenus::sourceEntries(state, std::move(handlers)));
        }(self, url, std::move(done));
    }));
    return menu;
}
