/*
 * Finds the guide channel for a playlist channel, loads its programmes and reduces them to the
 * next few. The choice is made in memory by a static function that takes the moment and limit as
 * arguments, so it needs no database.
 */
#include "app/guide/database/EPGUpcomingProgramsRequest.h"

#include "app/guide/database/EPGChannelRequest.h"
#include "app/guide/database/EPGDatabase.h"

#include "platform/sql/DatabasePool.h"

#include <algorithm>

QList<EPG::ProgramInfo> EPGUpcomingProgramsRequest::upcoming(std::vector<EPG::ProgramInfo> programs, const QDateTime& now,
                                                             int limit)
{
    // A programme that stops exactly at the given moment is kept; one still running is kept as
    // well.
    std::erase_if(programs, [&now](const EPG::ProgramInfo& program) { return program.stop < now; });
    std::stable_sort(programs.begin(), programs.end(), [](const EPG::ProgramInfo& a, const EPG::ProgramInfo& b) {
        return a.start != b.start ? a.start < b.start : a.stop < b.stop;
    });
    // A negative limit counts as 0 and gives an empty list; without the clamp, the cast to size_t
    // would make it huge. With limit 3, five remaining programmes are cut to the first three, and
    // two stay two.
    if (programs.size() > size_t(std::max(0, limit)))
        programs.resize(size_t(std::max(0, limit)));
    return QList<EPG::ProgramInfo>(programs.begin(), programs.end());
}

EPGUpcomingProgramsRequest::Value EPGUpcomingProgramsRequest::fetch(platform::sql::Database& db) const
{
    Value value;
    value.guideChannel = EPGChannelRequest{channel}.fetch(db);
    if (value.guideChannel)
        value.programs = upcoming(value.guideChannel->programInfosRequest().fetchAll(db), now, limit);
    return value;
}

QCoro::Task<EPGUpcomingProgramsRequest::Value> EPGUpcomingProgramsRequest::fetchAsync(
    std::shared_ptr<platform::sql::DatabasePool> pool) const
{
    auto database = pool ? std::move(pool) : EPG::sharedDatabase();
    auto reading = database->asyncRead([request = *this](platform::sql::Database& db) { return request.fetch(db); });
    Value value = co_await reading;
    co_return value;
}
