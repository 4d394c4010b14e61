#pragma once

#include "Orvane/engine/MPV.h"
#include "Orvane/player/QVPlayerItem.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "platform/settings/UserDefaults.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {
class QVPlayer;
}

namespace M3U {

// The request headers a channel's streams are opened with, wherever it plays (our player, the TV).
struct ChannelHeaders {
    // The channel's "http-user-agent", else the user's user-agent setting (even an empty one),
    // else none: the engine's own.
    std::optional<QString> userAgent;
    std::optional<QString> referrer; // the channel's "http-referrer"
};

ChannelHeaders channelHeaders(const Channel& channel,
                              const platform::settings::UserDefaults& settings = platform::settings::UserDefaults::standard());

// What the player is given to play one channel: an item per link of the channel, in link order
// (a local file only from a playlist read from a local file), and the values the engine applies to those items' streams. Made by channelPlayback() only, so
// every screen that plays a channel sends the same headers.
struct ChannelPlayback {
    std::vector<orvane::QVPlayerItemRef> items;
    std::optional<QString> userAgent; // as channelHeaders()
    std::optional<QString> referrer;
    std::optional<bool> deinterlace;  // the user's setting; none when never set

    // The per-file engine options that carry the headers with each item's load.
    std::vector<orvane::MPV::Option> perFileOptions() const;
    // The item addresses for a log: credentials and query values redacted.
    QString logDescription() const;
};

// The playback of `channel`, from the settings in `settings`. The playlist names the items
// (its title is their artist); without one they carry no artist.
ChannelPlayback channelPlayback(const Channel& channel, const std::optional<Playlist>& playlist,
                                const platform::settings::UserDefaults& settings = platform::settings::UserDefaults::standard());

// Gives the player the playback's headers and deinterlacing, then its items, starting at the first.
void play(orvane::QVPlayer& player, const ChannelPlayback& playback);

} // namespace M3U
