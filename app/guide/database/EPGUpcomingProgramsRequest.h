#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGProgramInfo.h"
#include "app/model/M3UChannel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

namespace platform::sql {
class Database;
class DatabasePool;
}

// The guide channel of a playlist channel (found as EPGChannelRequest finds it) and its first
// programmes that have not ended at `now`, by start then stop.
struct EPGUpcomingProgramsRequest {
    M3U::Channel channel;
    QDateTime now;
    int limit = 3;

    struct Value {
        std::optional<EPG::Channel> guideChannel;
        QList<EPG::ProgramInfo> programs;
    };

    // Throws DatabaseError; the guide channel found before a failing programme read is lost with it.
    Value fetch(platform::sql::Database& db) const;
    // On a reader of `pool` (the shared guide database when none).
    QCoro::Task<Value> fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool = nullptr) const;

    // Those not ended at `now`, by start then stop, at most `limit`.
    static QList<EPG::ProgramInfo> upcoming(std::vector<EPG::ProgramInfo> programs, const QDateTime& now, int limit);
};
