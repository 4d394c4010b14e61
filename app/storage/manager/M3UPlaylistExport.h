#pragma once

#include "app/model/M3UPlaylist.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

namespace platform::sql {
class DatabasePool;
}

// Exports a stored playlist: all its channels by "index", written by M3UEncoder in the format
// named by an M3UExportType, with the guide header of its configuration. Database errors and
// M3UError encodeTypeUnsupport (after the read) are thrown.
namespace M3UPlaylistExport {
QCoro::Task<QByteArray> exportPlaylist(M3U::Playlist playlist, QString type,
                                       std::shared_ptr<platform::sql::DatabasePool> database = nullptr);
} // namespace M3UPlaylistExport
