#pragma once

class CKSubscriptionsProvider;
class M3UDataSource;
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
};
