#pragma once

#include "app/browser/BrowserServices.h"
#include "app/guidescreens/GuideScreenServices.h"

#include <memory>

class CKSubscriptionsProvider;
class M3UDataSource;
class Persistence;
namespace platform::sql {
class DatabasePool;
}
namespace M3U {
class Manager;
class Token;
}

// What the list of sources works with, handed in by the composition root: the playlist manager,
// the followed list of stored playlists, the subscription records and the per-device token.
struct PlaylistsServices {
    M3U::Manager& manager;
    M3UDataSource& playlists;
    CKSubscriptionsProvider& subscriptions;
    M3U::Token& deviceToken;
    // What the source sheets save through: the subscription store and the playlist database.
    Persistence* subscriptionStore = nullptr;
    std::shared_ptr<platform::sql::DatabasePool> playlistDatabase;
    // What the home screen of an opened playlist works with.
    BrowserServices browser;
    // What the guide-source cards of the information sheet read.
    GuideScreenServices guide;
};
