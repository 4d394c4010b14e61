/*
 * Fills the browser's bundle of services with the process-wide instances. The two databases are
 * shared pointers, so the bundle helps keep them alive, while the managers, the data source and
 * the image loader are plain pointers it does not own. The factories run only when called, so no
 * resolver or screen is built here.
 */
#include "app/browser/BrowserServices.h"

#include "app/browser/BrowserNeighbours.h"
#include "app/guide/database/EPGDatabase.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"

#include "Lumen/DNSResolver.h"

#include "platform/ui/images/ImageLoader.h"

BrowserServices BrowserServices::shared()
{
    BrowserServices services;
    services.playlistDatabase = M3UDatabase::shared();
    services.guideDatabase = EPG::sharedDatabase();
    services.playlistManager = &M3U::Manager::shared();
    services.playlists = &M3UDataSource::shared();
    services.guideManager = &EPGManager::shared();
    services.subscriptions = &CKSubscriptionsProvider::shared();
    services.imageLoader = &ui::ImageLoader::shared();
    services.makeResolver = [](QObject* parent) {
        auto* resolver = new DNSResolver(BrowserNeighbours::companionServiceName);
        // A parent deletes the resolver along with itself; with a null parent the caller has to
        // delete it.
        resolver->setParent(parent);
        return resolver;
    };
    services.makeEmptyState = [] { return BrowserNeighbours::makeEmptyState(); };
    services.makeSettings = [] { return BrowserNeighbours::makeSettings(); };
    return services;
}
