#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "app/storage/database/M3URecent.h"
#include "platform/sql/Row.h"

#include <QString>

// How the playlist database's rows map to records: the column lists of the two tables, each
// qualified by its table (so a joined row holds the channel's columns, then the playlist's),
// and the decoders. A row that does not decode throws.
namespace M3URows {

const QString& channelColumns();
const QString& playlistColumns();
const QString& joinedColumns(); // channel's, then playlist's

M3U::Channel channel(const platform::sql::Row& row);
M3U::Playlist playlist(const platform::sql::Row& row);
// A row of "channel" joined with its "playlist".
M3U::Recent recent(const platform::sql::Row& row);

} // namespace M3URows
