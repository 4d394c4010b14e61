#pragma once

#include <QUrl>

namespace model {

// Whether an address taken from a playlist (a channel, or the link a portal creates for one)
// may be handed to the player. A playlist is outside input: a "file://" address in one that a
// server sent would make the player open a file of the user's that the server chose. Local
// files therefore pass only from a playlist that was itself read from a local file, which the
// user picked. Every other scheme is left to the player's own allow-list.
bool isPlayableAddress(const QUrl& address, const QUrl& playlistURL);

} // namespace model
