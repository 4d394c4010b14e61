#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <QCoroTask>

#include <chrono>

namespace STB {

// The channel as it can be played. A portal stores placeholders on "http://localhost/" for some
// channels; only those, and only in a portal playlist, are exchanged for a link that the portal
// creates (a handshake and "create_link" on a client of the call's own). Every other channel
// comes back unchanged without a request, and so does one whose link gives no URL. Throws what
// the portal client throws.
QCoro::Task<M3U::Channel> resolveStreamURL(M3U::Channel channel, M3U::Playlist playlist,
                                           std::chrono::milliseconds requestTimeout = std::chrono::seconds(60));

} // namespace STB
