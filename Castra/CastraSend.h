#pragma once

#include "Castra/CastraClient.h"
#include "Castra/CastraPlayback.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace ui {
class AlertController;
class ViewController;
} // namespace ui

// What the channel screens do to play a channel on the TV, and the record our player keeps of
// what it plays.

// The user agent a channel is played with (M3U::channelHeaders).
std::optional<QString> castraUserAgent(const M3U::Channel& channel);

// A channel as the companion is told of it; its logo only when "tvg-logo" reads as a URL.
CastraPlayback castraPlayback(const M3U::Channel& channel, const M3U::Playlist& playlist,
                              std::optional<QString> userAgent, std::optional<QString> referrer);

// Asks the companion what it plays. When it cannot say, the channel is sent at once; when it
// plays the same address, the user is told so and nothing is sent; otherwise the presenter asks
// before the channel replaces the one playing. GUI thread.
QCoro::Task<> playOnTV(CastraClient client, M3U::Channel channel, M3U::Playlist playlist,
                       ui::ViewController* presenter);

// Sends the channel (with a fresh link for a portal channel) and returns at once. A send that
// fails, or that the companion does not accept, is reported in an alert. GUI thread.
void sendPlayback(const M3U::Channel& channel, const CastraClient& client, const M3U::Playlist& playlist);

// The question shown before the channel playing on the TV is replaced; `replace` runs on
// "Replace". The playing channel's logo, when it has one, shows under the message.
ui::AlertController* makeReplaceAlert(const CastraChannel& playing, std::function<void()> replace);
