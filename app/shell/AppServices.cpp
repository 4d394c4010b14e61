/*
 * Hands out the application's services, keeping each database, manager and loader after the first
 * request. The mode chosen at construction decides whether these getters borrow the process's
 * instance or make one that this object owns. Getters call one another for what they stand on, so
 * an owned guide manager opens the guide database first. The bundles for the browser, settings and
 * playlists screens are put together from the same getters, so they share the same instances.
 */
#include "app/shell/AppServices.h"

#include "app/browser/BrowserServices.h"
#include "app/browser/FavoritesView.h"
#include "app/browser/RecentlyDeletedView.h"
#include "app/browser/RecentsView.h"
#include "app/playlists/AddSourceForms.h"
#include "app/playlists/PlaylistsServices.h"
#include "app/ui/M3UHomeEmptyContentView.h"

#include "Castra/Castra.h"
#include "Orvane/nowplaying/MprisService.h"
#include "app/guide/database/EPGDatabase.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/subscriptions/Persistence.h"
#include "app/storage/webservice/M3UToken.h"
#include "platform/storage/AppDataStorable.h"
#include "platform/ui/images/ImageLoader.h"

namespace shell {

AppServices::AppServices(Instances instances, QObject* parent) : QObject(parent), instances_(instances) {}

// The owned objects go before the stores they stand on: the children (the managers) first, then
// the subscription provider and its store.
AppServices::~AppServices()
{
    // Left to itself, QObject would delete the children in its own destructor, after the members
    // of this class are gone, and the manager would outlive the store and provider it points to.
    // The list is copied first because each deleted child removes itself from children().
    const QObjectList owned = children();
    qDeleteAll(owned);
}

// Owned instances are made the way their shared accessors make them, over today's folders.

const std::shared_ptr<platform::sql::DatabasePool>& AppServices::playlistDatabase()
{
    // The null pointer marks a pool not yet asked for; once set, the same pool goes to the
    // manager, the data source and the bundles.
    if (!playlistDatabase_)
        playlistDatabase_ = instances_ == Instances::shared ? M3UDatabase::shared() : DatabaseFiles::openM3UDatabase();
    return playlistDatabase_;
}

const std::shared_ptr<platform::sql::DatabasePool>& AppServices::guideDatabase()
{
    if (!guideDatabase_)
        guideDatabase_ = instances_ == Instances::shared ? EPG::sharedDatabase() : EPG::openEPGDatabase();
    return guideDatabase_;
}

M3U::Manager& AppServices::playlistManager()
{
    if (playlistManager_)
        return *playlistManager_;
    if (instances_ == Instances::shared) {
        playlistManager_ = &M3U::Manager::shared();
        return *playlistManager_;
    }
    // Owned instances are built from the bottom up: the store, the provider that refers to it,
    // then the manager that takes pointers to both. Members are destroyed in reverse order of
    // declaration, so the provider also goes before its store.
    subscriptionStore_ = std::make_unique<Persistence>(platform::storage::AppBundle::coreDataStoreURL());
    subscriptions_ = std::make_unique<CKSubscriptionsProvider>(*subscriptionStore_);
    // The two tokens come from their static accessors in this mode too, so they are not owned by
    // this object.
    M3U::Manager::Services services{playlistDatabase(), subscriptions_.get(), subscriptionStore_.get(),
                                    &M3U::Token::device(), &M3U::Token::shared(), M3U::Kordal()};
    // The parent makes the manager a child, which the destructor deletes before the store and the
    // provider.
    playlistManager_ = new M3U::Manager(std::move(services), this);
    return *playlistManager_;
}

CKSubscriptionsProvider& AppServices::subscriptions()
{
    if (instances_ == Instances::shared)
        return CKSubscriptionsProvider::shared();
    playlistManager(); // makes the owned store and provider with the manager that shares them
    return *subscriptions_;
}

Persistence& AppServices::subscriptionStore()
{
    if (instances_ == Instances::shared)
        return Persistence::shared();
    // Creating the manager fills subscriptionStore_; when it exists already, the call returns
    // early and changes nothing.
    playlistManager();
    return *subscriptionStore_;
}

M3UDataSource& AppServices::playlists()
{
    if (!playlists_)
        playlists_ = instances_ == Instances::shared ? &M3UDataSource::shared() : new M3UDataSource(playlistDatabase(), this);
    // Only the owned instance gets this object as its parent; the shared one is borrowed and is
    // not deleted here.
    return *playlists_;
}

EPGManager& AppServices::guideManager()
{
    if (!guideManager_)
        guideManager_ = instances_ == Instances::shared ? &EPGManager::shared() : new EPGManager(EPGDatabase(guideDatabase()), this);
    return *guideManager_;
}

ui::ImageLoader& AppServices::imageLoader()
{
    if (!imageLoader_)
        imageLoader_ = instances_ == Instances::shared ? &ui::ImageLoader::shared() : new ui::ImageLoader(this);
    return *imageLoader_;
}

orvane::MprisService& AppServices::mediaControls()
{
    return orvane::MprisService::shared();
}

Castra& AppServices::sendToTV()
{
    return Castra::shared();
}

} // namespace shell

namespace shell {

BrowserServices AppServices::browserServices()
{
    // The shared mode starts from the process's own bundle, so fields not assigned below keep
    // their values from there; the owned mode starts from defaults.
    BrowserServices services = instances_ == Instances::shared ? BrowserServices::shared() : BrowserServices{};
    services.playlistDatabase = playlistDatabase();
    services.guideDatabase = guideDatabase();
    services.playlistManager = &playlistManager();
    services.playlists = &playlists();
    services.guideManager = &guideManager();
    services.subscriptions = &subscriptions();
    services.imageLoader = &imageLoader();
    // The home screen's empty state invites the first source through the add forms.
    services.makeEmptyState = [manager = &playlistManager()]() -> QWidget* {
        return new M3UHomeEmptyContentView([manager](SubscribePromptView::SheetType type, ui::ViewController* from) {
            return presentSubscribeForm(type, *manager, from);
        });
    };
    // The makers capture this object, so it must outlive every bundle whose makers may still be
    // called. The browser and settings bundles refer to each other only inside these lambdas;
    // calling settingsServices() directly here would recurse without end.
    services.makeSettings = [this]() -> ui::ViewController* { return new SettingsView(settingsServices()); };
    return services;
}

SettingsServices AppServices::settingsServices()
{
    SettingsServices services;
    // The browser bundle is assembled when the screen is opened, not when the settings list is
    // built.
    services.makeFavorites = [this]() -> ui::ViewController* { return new FavoritesView(browserServices()); };
    services.makeRecentlyDeleted = [this]() -> ui::ViewController* { return new RecentlyDeletedView(browserServices()); };
    services.makeRecents = [this]() -> ui::ViewController* { return new RecentsView(browserServices()); };
    return services;
}

PlaylistsServices AppServices::playlistsServices()
{
    // Filling this bundle requests both databases, the managers and the image loader at once, so a
    // caller that needs a single service should use its getter.
    return PlaylistsServices{playlistManager(),   playlists(),        subscriptions(),
                             M3U::Token::device(), &subscriptionStore(), playlistDatabase(),
                             browserServices(),    GuideScreenServices{guideDatabase(), &guideManager(), &imageLoader()}};
}

} // namespace shell
