#pragma once

#include "app/model/M3UChannel.h"

namespace M3U {
class Manager;
}

// The one-field channel edits that screens start from a menu and do not wait for: each is
// written off the GUI thread, and a failure (the channel's row gone meanwhile) is alerted as
// "Unkown error". Without a manager nothing happens.
namespace ChannelEdits {

// Clears the play date: the channel leaves the history and stays in its playlist.
void removeFromRecents(M3U::Manager* manager, const M3U::Channel& channel);
// Makes a favourite or a deleted channel an ordinary one of its playlist again.
void unfavorite(M3U::Manager* manager, const M3U::Channel& channel);

} // namespace ChannelEdits
