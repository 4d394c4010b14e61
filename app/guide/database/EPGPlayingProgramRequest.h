#pragma once

#include "app/guide/records/EPGProgramInfo.h"
#include "app/model/M3UChannel.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace platform::sql {
class Database;
class DatabasePool;
}

// The programme on now of a playlist channel's guide channel (found as EPGChannelRequest finds it).
struct EPGPlayingProgramRequest {
    M3U::Channel channel;

    // A guide channel that cannot be read counts as none; throws DatabaseError only when the
    // programme read fails.
    std::optional<EPG::ProgramInfo> fetch(platform::sql::Database& db) const;
    // The same on a reader of `pool` (the shared guide database when none); throws when no read
    // can be run.
    QCoro::Task<std::optional<EPG::ProgramInfo>> fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool = nullptr) const;
};
