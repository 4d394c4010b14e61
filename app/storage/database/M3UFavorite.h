#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <optional>

namespace M3U {

// A favourite channel with its playlist; the playlist is absent when its row is gone.
struct Favorite {
    Channel channel;
    std::optional<Playlist> playlist;
};

} // namespace M3U
