#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <QList>
#include <QUrl>

namespace M3U {

// Where the thumbnail screenshots of a channel's links are kept, one file URL per link in link
// order: Indexing/<md5 of the playlist URL>/<md5 of the link URL>.png. Only computes: nothing is
// looked up or made but the player's "Indexing" folder. Empty without the player's storage.
QList<QUrl> thumbnailURLs(const Channel& channel, const Playlist& playlist);

} // namespace M3U
