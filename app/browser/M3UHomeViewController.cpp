/*
 * Turns each change of the stored playlists into one chosen playlist and carries it through
 * setPlaylist and playlistDidChange into a background load, which ends in embed, where the loaded
 * model gets its collection view. The spinner covers the time between. The two filters live in the
 * settings, and the collection follows them there instead of being told by this screen. Indexing
 * progress comes back from the collection into progress_ and goes on to the navigation controller.
 * Menus are built from the current state when they open, and their entries call back into the
 * public methods here.
 */
#include "app/browser/M3UHomeViewController.h"

#include "app/browser/HomeDetailView.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/indexing/M3UIndexingManager.h"
#include "app/model/M3UPlaylistType.h"
#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"

#include "platform/color/AccentPalette.h"
#include "platform/color/AppColor.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/review/AppReview.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/text/RelativeTime.h"
#include "platform/time/Clock.h"
#include "platform/ui/controls/ProgressViews.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/Toolbar.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/theme/Theme.h"

#include <QFileInfo>
#include <QResizeEvent>

namespace keys = platform::settings::keys;
namespace defaults = platform::settings::defaults;

namespace {
constexpr int barHeight = 44;
constexpr int spinnerSide = 20;

QString filterImage(bool filtered)
{
    return filtered ? QStringLiteral("line.3.horizontal.decrease.circle.fill") : QStringLiteral("line.3.horizontal.decrease.circle");
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

M3UHomeViewController::M3UHomeViewController(BrowserServices services, QWidget* parent)
    : ui::ViewController(parent), services_(std::move(services)),
      categoryFilter_(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter),
      favoriteFilter_(defaults::iptvDefaultChannelPlaylistFavoriteFilter, keys::iptvDefaultChannelPlaylistFavoriteFilter)
{
}

// Members are destroyed before the QWidget base deletes its children, so a collection left to the
// base would outlive playlistInfo_, which it holds on to.
M3UHomeViewController::~M3UHomeViewController()
{
    // The collection goes before the playlist info it shows.
    if (auto* collection = playlistViewController())
        delete collection;
}

// Null before the first embed and again while a newly chosen playlist loads, so callers have to
// check the result.
M3UPlaylistViewController* M3UHomeViewController::playlistViewController() const
{
    for (ui::ViewController* child : childViewControllers())
        if (auto* collection = qobject_cast<M3UPlaylistViewController*>(child))
            return collection;
    return nullptr;
}

// Created on first use and without a parent; bottomBar() then hands it to a bar item as its custom
// view.
HomeDetailView& M3UHomeViewController::detailView()
{
    if (!detailView_)
        detailView_ = new HomeDetailView;
    return *detailView_;
}

// The first call creates the spinner and shows it. Its position is left to layoutChildren, which
// skips it until it exists.
ui::SpinnerView& M3UHomeViewController::indicatorView()
{
    if (!indicatorView_) {
        indicatorView_ = new ui::SpinnerView(this);
        indicatorView_->resize(spinnerSide, spinnerSide);
        indicatorView_->show();
    }
    return *indicatorView_;
}

ui::Toolbar& M3UHomeViewController::bottomBar()
{
    if (!bottomBar_) {
        bottomBar_ = new ui::Toolbar(this);
        // The closures hold a guarded pointer: if one is called after the screen is gone, the menu
        // comes out empty and the settings button does nothing.
        QPointer<M3UHomeViewController> self(this);
        filterItem_ = ui::BarButtonItem::withMenu(filterImage(false), [self] { return self ? self->filterMenu() : ui::Menu{}; }, this);
        auto* settings = ui::BarButtonItem::withImage(QStringLiteral("gearshape"), [self] {
            if (self)
                self->toggleSettings();
        }, this);
        // Kept in a member because applyAccentColor walks the items again at each colour change.
        // The two flexible spaces hold the detail view between the filter and settings buttons.
        barItems_ = {filterItem_, ui::BarButtonItem::flexibleSpace(this), ui::BarButtonItem::withCustomView(&detailView(), this),
                     ui::BarButtonItem::flexibleSpace(this), settings};
        bottomBar_->setItems(barItems_);
        bottomBar_->setGeometry(0, height() - barHeight, width(), barHeight);
    }
    return *bottomBar_;
}

void M3UHomeViewController::viewDidLoad()
{
    // Each of these lays the bar out again: only what is not so already is set.
    if (ui::NavigationController* navigation = navigationController()) {
        const QList<ui::ViewController*> stack = navigation->viewControllers();
        // The text of a back button belongs to the item below this one in the stack. The index is
        // -1 when this screen is not in the stack and 0 at its root; in neither case is there an
        // item below to change.
        const int at = int(stack.indexOf(this));
        const QString backTitle = tr("Mirelo");
        if (at > 0 && stack[at - 1]->navigationItem()->backButtonTitle() != backTitle)
            stack[at - 1]->navigationItem()->setBackButtonTitle(backTitle);
        if (!navigation->prefersLargeTitles())
            navigation->setPrefersLargeTitles(true);
    }
    navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Always);
    navigationItem()->setRightBarButtonItem(nullptr);
    // Zero and not none: updateProgress returns at once on none, which would leave the line as it
    // was.
    progress_ = 0;
    updateProgress();
    setAutoFillBackground(true);
    ui::setThemedRole(this, QPalette::Window, &ui::Palette::background);
    // The bar has to exist before the next steps: updateFilterImage does nothing without
    // filterItem_, and applyAccentColor tints only the items already in barItems_.
    bottomBar();
    updateFilterImage();
    indicatorView().raise();

    auto& appColor = platform::color::AppColor::shared();
    applyAccentColor(appColor.accentColor());
    connect(&appColor, &platform::color::AppColor::accentColorChanged, this, &M3UHomeViewController::applyAccentColor);

    // The age in the subtitle grows although the playlist stays the same, so the text is made anew
    // every ten seconds. Each tick defers the work to a later pass of the event loop, and with
    // this as context for both connections nothing runs once the screen is destroyed.
    timer_.setInterval(10000);
    connect(&timer_, &QTimer::timeout, this, [this] { QTimer::singleShot(0, this, [this] { updateSubtitle(); }); });
    timer_.start();

    if (services_.playlists) {
        connect(services_.playlists, &M3UDataSource::playlistsChanged, this, &M3UHomeViewController::playlistsDidChange);
        // Playlists read before the connection was made would bring no signal, so the handler runs
        // once by hand. While nothing has been read yet it is left to the signal, and the empty
        // state does not flash up early.
        if (services_.playlists->playlists())
            playlistsDidChange();
    }
    if (services_.playlistManager)
        connect(services_.playlistManager, &M3U::Manager::playlistsInUpdatingChanged, this,
                &M3UHomeViewController::updatingDidChange);
    if (services_.subscriptions)
        connect(services_.subscriptions, &CKSubscriptionsProvider::isPerformFetchingChanged, this,
                &M3UHomeViewController::fetchingDidChange);
    layoutChildren();
}

void M3UHomeViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    updateProgress(); // the line shows under this screen only
    platform::review::AppReview::scheduleCheck();
}

void M3UHomeViewController::resizeEvent(QResizeEvent* event)
{
    ui::ViewController::resizeEvent(event);
    layoutChildren();
}

// The order of the raises sets the stacking: the bar, the spinner above it, the empty state on
// top. The collection is not raised, so it fills the whole screen and runs on beneath the bar. The
// checks are needed because a resize can come before the views exist. At a width of 390 the
// spinner's left edge is at (390 - 20) / 2 = 185.
void M3UHomeViewController::layoutChildren()
{
    if (bottomBar_) {
        bottomBar_->setGeometry(0, height() - barHeight, width(), barHeight);
        bottomBar_->raise();
    }
    if (indicatorView_) {
        indicatorView_->move((width() - spinnerSide) / 2, (height() - spinnerSide) / 2);
        indicatorView_->raise();
    }
    if (auto* collection = playlistViewController())
        collection->setGeometry(rect());
    if (backgroundView_) {
        backgroundView_->setGeometry(rect());
        backgroundView_->raise();
    }
}

void M3UHomeViewController::playlistsDidChange()
{
    // A list not read yet counts as an empty one here.
    const QList<M3U::Playlist> list = services_.playlists->playlists().value_or(QList<M3U::Playlist>{});
    const bool fetching = services_.subscriptions && services_.subscriptions->isPerformFetching();
    // Read afresh at each change. If the setting is missing or names a URL no longer stored, the
    // first playlist is taken instead.
    const std::optional<QUrl> wanted = platform::settings::AppDefaults<std::optional<QUrl>>::valueForKey(
        keys::iptvDefaultChannelPlaylist, std::nullopt);
    std::optional<M3U::Playlist> chosen;
    for (const M3U::Playlist& playlist : list)
        if (wanted && playlist.url == *wanted) {
            chosen = playlist;
            break;
        }
    if (!chosen && !list.isEmpty())
        chosen = list.first();
    // This must come before setPlaylist, while playlist_ still tells that there was one.
    // playlistDidChange returns at once for none and leaves the old collection embedded, so
    // nothing there would end its probes.
    if (!chosen && playlist_ && playlistViewController())
        playlistViewController()->stopIndexing(); // the playlist is gone: no more probes
    // Runs even when the choice is the same as before; playlistDidChange returns for an equal
    // playlist, so the collection is not loaded again.
    setPlaylist(chosen);
    if (!playlist_) {
        // During a fetch the right item may be the spinner that fetchingDidChange put there, so it
        // stays until the fetch ends or a playlist appears.
        if (!fetching)
            navigationItem()->setRightBarButtonItem(nullptr);
        indicatorView().hide();
        showEmptyState(true);
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
        showEmptyState(false);
    }
    bottomBar().setVisible(!list.isEmpty());
}

// The view exists only while it is shown: made on the first call with true, deleted on the first
// with false. Repeating a call with the same value changes nothing. A factory in the services goes
// before the default one.
void M3UHomeViewController::showEmptyState(bool shown)
{
    if (shown && !backgroundView_) {
        backgroundView_ = services_.makeEmptyState ? services_.makeEmptyState() : BrowserNeighbours::makeEmptyState();
        backgroundView_->setParent(this);
        backgroundView_->setGeometry(rect());
        backgroundView_->show();
        backgroundView_->raise();
    } else if (!shown && backgroundView_) {
        delete backgroundView_;
        backgroundView_ = nullptr;
    }
}

// The old value is moved out before the new one is stored, since playlistDidChange compares the
// two and reads the new one from playlist_.
void M3UHomeViewController::setPlaylist(std::optional<M3U::Playlist> playlist)
{
    std::optional<M3U::Playlist> old = std::move(playlist_);
    playlist_ = std::move(playlist);
    playlistDidChange(old);
}

void M3UHomeViewController::playlistDidChange(const std::optional<M3U::Playlist>& old)
{
    if (!playlist_ || (old && *old == *playlist_))
        return;
    for (ui::ViewController* child : childViewControllers()) {
        // A screen taken out follows no setting until it goes: the filter cleared below would
        // otherwise rebuild its whole list once more. Its probes stop when it goes, and its
        // thumbnail database closes off the GUI thread then.
        QObject::disconnect(&platform::settings::SettingsNotifier::instance(), nullptr, child, nullptr);
        child->removeFromParentCompletely();
        child->deleteLater();
    }
    setTitle(playlist_->title);
    navigationItem()->setTitle(playlist_->title);
    progress_ = 0;
    updateProgress();
    indicatorView().show();
    // A category filter names a group of the playlist before, so it is dropped on a switch. With
    // no playlist before, as at the first one after launch, the stored filter is kept.
    if (old)
        setCategoryFilter(std::nullopt);
    QPointer<M3UHomeViewController> self(this);
    detailView().setMenu([self] { return self ? self->detailMenu() : ui::Menu{}; });
    updateSubtitle();
    load(*playlist_);
}

void M3UHomeViewController::load(M3U::Playlist playlist)
{
    // Beginning a new request makes the tickets of earlier loads stale, so of several quick
    // switches only the last can reach embed.
    const auto ticket = loads_.begin(this);
    // The read runs on a reader; the lists are applied on the GUI thread. A newer change of the
    // playlist supersedes this load, and its result is dropped with its model.
    auto info = std::make_unique<M3U::PlaylistInfo>(playlist, QList<M3U::Channel>{}, QList<M3U::Recent>{},
                                                    services_.playlistDatabase, services_.playlistManager);
    // The lambda captures nothing and takes all it needs as parameters: a coroutine keeps its
    // parameters in its own frame, while captures would go with the temporary lambda at the first
    // suspension. The frame thus owns the model during the load, and destroys it if there is no
    // target to hand it to.
    [](platform::concurrency::LatestRequest::TargetTicket<M3UHomeViewController> ticket, std::unique_ptr<M3U::PlaylistInfo> info,
       M3U::Playlist playlist) -> QCoro::Task<> {
        QCoro::Task<> loading = info->loadInBackground(playlist);
        co_await loading;
        if (M3UHomeViewController* self = ticket.target())
            self->embed(std::move(info));
    }(ticket, std::move(info), std::move(playlist));
}

// The deletion of the old collection was queued earlier, in playlistDidChange, and Qt handles
// queued deletions in the order they were posted, so deleteLater here lets the old model go after
// the view that refers to it.
void M3UHomeViewController::embed(std::unique_ptr<M3U::PlaylistInfo> info)
{
    // The model outlives the collection that shows it (the old one goes once its collection has).
    if (playlistInfo_)
        playlistInfo_.release()->deleteLater();
    playlistInfo_ = std::move(info);
    // The collection takes the model by reference, so playlistInfo_ must hold the new one before
    // this line.
    auto* collection = new M3UPlaylistViewController(*playlistInfo_, services_);
    connect(collection, &M3UPlaylistViewController::indexingProgress, this, [this](float value) {
        progress_ = value;
        updateProgress();
    });
    addChild(collection, this, nullptr, bottomBar_, [](QWidget* container, QWidget* view) { view->setGeometry(container->rect()); });
    indicatorView().hide();
    // The new child may lie above the bar; this pass raises the bar over it again.
    layoutChildren();
    emit playlistShown();
}

void M3UHomeViewController::updateProgress()
{
    // None leaves the line as it is; it does not hide it.
    if (!progress_)
        return;
    auto* navigation = qobject_cast<M3UHomeNavigationController*>(navigationController());
    if (!navigation)
        return;
    // Cut down to whole percent: 0.995 gives 99 and still shows the line, 1 gives 100 and hides
    // it.
    const int hundredfold = int(*progress_ * 100);
    if (hundredfold > 99)
        navigation->showIndexingProgress(std::nullopt);
    else
        navigation->showIndexingProgress(*progress_);
}

QString M3UHomeViewController::channelCountText(const M3U::Playlist& playlist)
{
    // Qt puts the number in place of %n and takes the plural form from the loaded translation;
    // with none loaded, the source text is used for every count.
    return tr("%n channels", nullptr, playlist.configuration.numOfChannels);
}

QString M3UHomeViewController::updatedText(const M3U::Playlist& playlist, const QDateTime& now)
{
    // Measured against a moment one second back: at 12:00:10, an update made at 12:00:00 counts as
    // 9 seconds old. The detail menu uses the unshifted time, so the two texts can differ by a
    // second.
    return platform::text::relativeText(playlist.updated, now.addSecs(-1));
}

void M3UHomeViewController::updateSubtitle()
{
    if (!playlist_)
        return;
    detailView().update(channelCountText(*playlist_), updatedText(*playlist_, platform::Clock::current()->now()));
}

void M3UHomeViewController::updatingDidChange()
{
    // Worked out from the whole list at each signal, so the indicator also goes out when this
    // playlist leaves the list.
    bool updating = false;
    if (playlist_ && services_.playlistManager)
        for (const M3U::Playlist& playlist : services_.playlistManager->playlistsInUpdating())
            if (playlist == *playlist_)
                updating = true;
    detailView().setShowsActivityIndicator(updating);
}

void M3UHomeViewController::fetchingDidChange()
{
    // The bar spinner is for a fetch with no subscriptions to show yet. Once some have arrived
    // this returns even at the end of the fetch, and the spinner is taken away by
    // playlistsDidChange.
    if (!services_.subscriptions || !services_.subscriptions->subscriptions().isEmpty())
        return;
    if (services_.subscriptions->isPerformFetching()) {
        auto* spinner = new ui::SpinnerView;
        spinner->setFixedSize(spinnerSide, spinnerSide);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(spinner, this));
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
    }
}

void M3UHomeViewController::applyAccentColor(const QColor& color)
{
    tintColor_ = color;
    // Flexible spaces and the custom detail view are other kinds of item and get no tint from
    // here.
    for (ui::BarButtonItem* item : std::as_const(barItems_))
        if (item->kind() == ui::BarButtonItem::Kind::Button)
            item->setTintColor(withAlpha(color, 0.8));
    if (auto* navigation = qobject_cast<M3UHomeNavigationController*>(navigationController()))
        navigation->progressView()->setTint(withAlpha(color, 0.5));
}

// The value goes into the settings, which the embedded collection follows by itself, so only the
// icon is left to refresh here.
void M3UHomeViewController::setCategoryFilter(std::optional<QString> name)
{
    categoryFilter_.setValue(name);
    updateFilterImage();
}

void M3UHomeViewController::setFavoriteFilter(bool on)
{
    favoriteFilter_.setValue(on);
    updateFilterImage();
}

void M3UHomeViewController::updateFilterImage()
{
    if (filterItem_)
        filterItem_->setImage(filterImage(categoryFilter_.value().has_value() || favoriteFilter_.value()));
}

// Choosing the group already set clears it; any other group replaces it and turns the favorites
// off. With favorites on, choosing "News" leaves just "News", and choosing "News" again leaves no
// filter.
void M3UHomeViewController::chooseGroup(const QString& name)
{
    if (categoryFilter_.value() == name) {
        setCategoryFilter(std::nullopt);
        return;
    }
    setFavoriteFilter(false);
    setCategoryFilter(name);
}

void M3UHomeViewController::chooseFavorites()
{
    // Cleared before the switch is flipped, so a group and the favorites are not both on. The
    // group is dropped even when this turns the favorites off.
    setCategoryFilter(std::nullopt);
    setFavoriteFilter(!favoriteFilter_.value());
}

ui::Menu M3UHomeViewController::filterMenu()
{
    ui::Menu menu;
    if (!playlist_)
        return menu;
    QPointer<M3UHomeViewController> self(this);
    const std::optional<QString> group = categoryFilter_.value();
    QList<ui::MenuElement> groups;
    // There is no model until the first embed, and the Groups submenu is empty until then.
    if (playlistInfo_)
        for (const M3U::Category& category : playlistInfo_->categories()) {
            ui::MenuAction action;
            const QString name = category.name();
            action.title = name + QStringLiteral(" (") + QString::number(category.numberOfChannels) + QStringLiteral(")");
            action.image = group == name ? QStringLiteral("checkmark") : QString();
            // The name is captured as a copy, because the handler runs long after the loop
            // variable is gone.
            action.handler = [self, name] {
                if (self)
                    self->chooseGroup(name);
            };
            groups.append(action);
        }
    ui::Haptic::impact(ui::Haptic::Style::Light);
    ui::MenuAction favorites;
    favorites.title = tr("Favorites");
    favorites.image = favoriteFilter_.value() ? QStringLiteral("star.fill") : QStringLiteral("star");
    favorites.handler = [self] {
        if (self)
            self->chooseFavorites();
    };
    ui::Menu groupsMenu;
    groupsMenu.title = tr("Groups");
    // The mark on the submenu itself tells that a group is chosen without opening it.
    groupsMenu.image = group ? QStringLiteral("checkmark") : QString();
    groupsMenu.children = groups;
    ui::Menu filter;
    filter.title = tr("Filter");
    filter.displayInline = true;
    filter.children = {favorites, groupsMenu};
    menu.children = {filter};
    return menu;
}

ui::Menu M3UHomeViewController::detailMenu()
{
    ui::Menu menu;
    if (!playlist_)
        return menu;
    const M3U::Playlist p = *playlist_;
    const QDateTime now = platform::Clock::current()->now();
    QPointer<M3UHomeViewController> self(this);
    const QColor secondary = ui::Theme::shared().palette().secondaryLabel;

    ui::MenuAction update;
    update.title = tr("Update", "Update Playlist");
    update.subtitle = platform::text::relativeText(p.updated, now);
    update.image = QStringLiteral("square.and.arrow.down");
    update.imageColor = secondary;
    update.handler = [self] {
        if (self)
            self->updatePlaylist();
    };
    menu.children.append(update);

    // The second section depends on the type: an m3u playlist can have its thumbnails made again,
    // any other type offers its movies and series.
    if (p.type == M3U::PlaylistType::m3u) {
        ui::MenuAction regenerate;
        regenerate.title = tr("Regenerate Thumbnails");
        if (const auto folder = M3UIndexingManager::directory(p.url)) {
            // The folder's modification time serves as the age of the thumbnails. A folder that
            // does not exist gives an invalid time, and the entry then has no subtitle.
            const QDateTime modified = QFileInfo(*folder).lastModified();
            if (modified.isValid())
                regenerate.subtitle = platform::text::relativeText(modified, now);
        }
        regenerate.image = QStringLiteral("photo");
        regenerate.imageColor = secondary;
        regenerate.handler = [self] {
            if (self)
                self->regenerateThumbnails();
        };
        menu.children.append(regenerate);
    } else {
        ui::Menu films;
        films.displayInline = true;
        for (auto kind : {BrowserNeighbours::FilmKind::movies, BrowserNeighbours::FilmKind::series}) {
            ui::MenuAction action;
            action.title = kind == BrowserNeighbours::FilmKind::movies ? tr("Movies") : tr("TV Series");
            action.image = kind == BrowserNeighbours::FilmKind::movies ? QStringLiteral("movieclapper") : QStringLiteral("popcorn");
            action.handler = [self, kind] {
                if (self)
                    self->showFilms(kind);
            };
            films.children.append(action);
        }
        menu.children.append(films);
    }

    ui::Menu palette;
    palette.displayInline = true;
    palette.displayAsPalette = true;
    for (const platform::color::Color& color : platform::color::accentPalette()) {
        ui::MenuAction swatch;
        swatch.image = QStringLiteral("circle.fill");
        swatch.imageColor = color.toQColor();
        // Needs no pointer to the screen: the colour is set on the shared object, whose
        // accentColorChanged signal brings it back to applyAccentColor.
        swatch.handler = [color] { platform::color::AppColor::shared().setColor(color); };
        palette.children.append(swatch);
    }
    menu.children.append(palette);
    ui::Haptic::impact(ui::Haptic::Style::Light);
    return menu;
}

void M3UHomeViewController::updatePlaylist()
{
    if (!playlist_ || !services_.playlistManager)
        return;
    // Matched by id, so an entry whose other fields differ from the copy held here still counts as
    // the same playlist.
    for (const M3U::Playlist& updating : services_.playlistManager->playlistsInUpdating())
        if (updating.id == playlist_->id)
            return; // no second "Update" of the same playlist
    M3U::Manager* manager = services_.playlistManager;
    const M3U::Playlist playlist = *playlist_;
    // The work captures the manager and a copy of the playlist, not this screen, so it does not
    // depend on the screen staying open or on playlist_ staying the same.
    platform::ErrorHandle::perform<M3U::Playlist>(tr("Playlist Update"), platform::ErrorPolicy::alert(),
                                                  [manager, playlist]() { return manager->update(playlist, false); });
}

void M3UHomeViewController::regenerateThumbnails()
{
    if (auto* collection = playlistViewController())
        collection->regenerateThumbnails();
}

void M3UHomeViewController::showFilms(BrowserNeighbours::FilmKind kind)
{
    if (!playlist_)
        return;
    ui::ViewController* films = BrowserNeighbours::makeFilms(*playlist_, kind);
    if (!films)
        return; // no complete account
    films->setTitle(kind == BrowserNeighbours::FilmKind::movies ? tr("Movies") : tr("TV Series"));
    // Without a navigation controller nobody takes the new screen over, so it is deleted here.
    if (ui::NavigationController* navigation = navigationController())
        navigation->pushViewController(films, true);
    else
        delete films;
}

void M3UHomeViewController::toggleSettings()
{
    ui::Haptic::impact(ui::Haptic::Style::Light);
    // Looked up before the settings screen is made, so none is created that nothing could present.
    // In spite of the name, this method only opens the settings.
    ui::NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    ui::ViewController* settings = services_.makeSettings ? services_.makeSettings() : BrowserNeighbours::makeSettings();
    if (!settings)
        return;
    navigation->present(settings, true); // as the settings screen asks to be shown

}
