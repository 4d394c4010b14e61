/*
 * Puts the grid of sources on screen and lets the list of stored playlists decide what the
 * navigation bar shows. Loading the view builds the grid, sets the bar from the list as it stands,
 * then subscribes to later lists. From there control goes outward two ways: a menu entry presents
 * a subscribe form, and a chosen tile pushes a home screen. Callbacks handed to other objects hold
 * a QPointer to the controller, so one that fires after its destruction finds null.
 */
#include "app/playlists/PlaylistsViewController.h"

#include "app/playlists/AddSourceForms.h"
#include "app/playlists/PlaylistHome.h"
#include "app/playlists/PlaylistsView.h"
#include "app/storage/loaded/M3UDataSource.h"

#include "platform/ui/core/HostingController.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/theme/Theme.h"

#include <QPointer>

PlaylistsViewController::PlaylistsViewController(PlaylistsServices services, QWidget* parent)
    : ui::ViewController(parent), services_(services)
{
}

void PlaylistsViewController::viewDidLoad()
{
    setupContent();
    setAutoFillBackground(true);
    ui::setThemedRole(this, QPalette::Window, &ui::Palette::background);
}

void PlaylistsViewController::setupContent()
{
    QPointer<PlaylistsViewController> self(this);
    // Until this assignment runs, playlistsView() returns null, so callers have to wait for the
    // view to load.
    view_ = new PlaylistsView(services_, [self](const M3U::Playlist& playlist) {
        if (self)
            self->openPlaylist(playlist);
    });
    addChild(ui::HostingController::transparent(view_));

    // The signal connected below reports changes only, so a list that is already there has to be
    // applied here.
    updateNavigationItem(services_.playlists.playlists());
    // The bar changes a turn after each published list, with the list that was published.
    connect(&services_.playlists, &M3UDataSource::playlistsChanged, this, [this] {
        // The list is copied into the closure while the signal is being delivered, so a further
        // change before the next turn cannot alter it. Passing `this` as the context drops the
        // queued call if the controller is destroyed first.
        QMetaObject::invokeMethod(this, [this, playlists = services_.playlists.playlists()] { updateNavigationItem(playlists); },
                                  Qt::QueuedConnection);
    });
}

ui::Menu PlaylistsViewController::addMenu()
{
    QPointer<PlaylistsViewController> self(this);
    auto item = [self](const QString& title, const QString& symbol, SubscribePromptView::SheetType type) {
        ui::MenuAction action;
        action.title = title;
        action.image = symbol;
        action.handler = [self, type] {
            if (!self)
                return;
            ui::Haptic::impact(ui::Haptic::Style::Soft);
            presentSubscribeForm(type, self->services_.manager, self);
        };
        return ui::MenuElement(action);
    };
    using Type = SubscribePromptView::SheetType;
    ui::Menu playlists;
    playlists.displayInline = true;
    playlists.children = {item(tr("New Playlist from URL"), QStringLiteral("network"), Type::newPlaylistFromURL),
                          item(tr("New Playlist from File"), QStringLiteral("document"), Type::newPlaylistFromFile)};
    ui::Menu portals;
    portals.displayInline = true;
    portals.children = {item(tr("New Xtream Codes"), QStringLiteral("xmark"), Type::newPlaylistFromXtream),
                        item(tr("New Stalker Portal"), QStringLiteral("point.bottomleft.forward.to.point.topright.scurvepath.fill"),
                             Type::newPlaylistFromStalker)};
    ui::Menu menu;
    menu.children = {playlists, portals};
    return menu;
}

void PlaylistsViewController::updateNavigationItem(const std::optional<QList<M3U::Playlist>>& playlists)
{
    if (!playlists || playlists->isEmpty()) {
        // The items are collected before the bar is cleared, because afterwards the bar no longer
        // lists them. deleteLater keeps them alive until control is back in the event loop.
        const QList<ui::BarButtonItem*> removed = navigationItem()->rightBarButtonItems();
        navigationItem()->setRightBarButtonItem(nullptr);
        for (ui::BarButtonItem* item : removed)
            item->deleteLater();
        setTitle(QString());
        return;
    }
    // The button is made only when the bar has none: going from one stored playlist to two keeps
    // the existing button, while going from none to one creates it.
    if (navigationItem()->rightBarButtonItems().isEmpty()) {
        QPointer<PlaylistsViewController> self(this);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withMenu(QStringLiteral("plus"), [self] {
            return self ? self->addMenu() : ui::Menu{};
        }));
    }
    setTitle(tr("Mirelo"));
}

void PlaylistsViewController::openPlaylist(const M3U::Playlist& playlist)
{
    ui::NavigationController* navigation = navigationController();
    // A request that arrives while a home screen is already on top is dropped, so opening a tile
    // twice in a row does not stack two of them.
    if (!navigation || PlaylistHome::isHome(navigation->topViewController()))
        return;
    navigation->pushViewController(PlaylistHome::make(playlist, services_), true);
}
