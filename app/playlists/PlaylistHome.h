#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/playlists/PlaylistsServices.h"

namespace ui {
class ViewController;
}

// The channel browser's home screen of one playlist, as the list of sources opens it.
struct PlaylistHome {
    // A new home screen with its playlist set; while it has no playlist it shows the invitation
    // to add one, whose forms the list's manager serves.
    static ui::ViewController* make(const M3U::Playlist& playlist, const PlaylistsServices& services);
    static bool isHome(const ui::ViewController* controller);
};
