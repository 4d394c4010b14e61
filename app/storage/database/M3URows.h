#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "app/storage/database/M3URecent.h"
#include "platform/sql/RecordCoding.h"
#include "platform/sql/Row.h"

#include <QString>

#include <vector>

// How the playlist database's rows map to records, both ways: the one decoder of each row kind
// and the columns a record saves. Column lists are qualified by their table, so a joined row
// holds the channel's columns, then the playlist's. A row that does not decode throws
// DatabaseError (decoding).
namespace M3URows {

extern const QString channelTable;  // "channel"
extern const QString playlistTable; // "playlist"

const QString& channelColumns();
const QString& playlistColumns();
const QString& joinedColumns(); // channel's, then playlist's
int channelColumnCount();

M3U::Channel channel(const platform::sql::Row& row);
M3U::Playlist playlist(const platform::sql::Row& row);
// A row of "channel" joined with its "playlist".
M3U::Recent recent(const platform::sql::Row& row);

// The columns of a record's row in table order, the primary key "id" left out, in the stored
// forms (StoredDate, StoredJson): for RecordCoding::save.
std::vector<platform::sql::Column> channelRow(const M3U::Channel& channel);
std::vector<platform::sql::Column> playlistRow(const M3U::Playlist& playlist);

} // namespace M3URows
