#pragma once

#include "app/model/M3UPlaylist.h"

namespace ui {
class ViewController;
}

// The channel browser's home screen of one playlist, as the list of sources opens it.
struct PlaylistHome {
    // A new home screen with its playlist set.
    static ui::ViewController* make(const M3U::Playlist& playlist);
    static bool isHome(const ui::ViewController* controller);
};
