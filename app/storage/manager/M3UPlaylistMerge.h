#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UGroup.h"

#include <QList>

namespace M3U {

// Carries the user's marks from the stored channels of a playlist over to a fresh download:
// favourite positions, recently-deleted marks and play dates follow the channel's URL. A stored
// favourite whose URL left the source is kept, appended after the fresh channels; every other
// stored channel that left the source is dropped.
//
// When the fresh list holds a URL more than once, the marks go to its last copy: the channel
// table keeps one row per URL and playlist, and it is the last one written that stays.
// Linear: one hash of the fresh URLs, one pass over the stored channels.
QList<Channel> mergeChannels(const QList<Channel>& stored, QList<Channel> fresh);

// The groups of a fresh channel list with the enabled flags the user set before: a group whose
// name was there keeps its flag (also when it was stored with its commas read as spaces), a new
// group comes in enabled.
QList<Group> carryGroupFlags(const QList<Group>& before, QList<Group> after);

} // namespace M3U
