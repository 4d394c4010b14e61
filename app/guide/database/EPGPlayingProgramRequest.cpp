/*
 * Resolves a playlist channel to its guide channel, then asks for the programme whose time span
 * holds the present moment. No guide channel, or an exception while looking for one, gives nullopt
 * before the programme table is touched. The async form runs the same read through a pool.
 */
#include "app/guide/database/EPGPlayingProgramRequest.h"

#include "app/guide/database/EPGChannelRequest.h"
#include "app/guide/database/EPGDatabase.h"

#include "platform/sql/DatabasePool.h"

std::optional<EPG::ProgramInfo> EPGPlayingProgramRequest::fetch(platform::sql::Database& db) const
{
    std::optional<EPG::Channel> guideChannel;
    try {
        guideChannel = EPGChannelRequest{channel}.fetch(db);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!guideChannel)
        return std::nullopt;
    return EPG::ProgramInfo::fetchPlaying(db, *guideChannel);
}

QCoro::Task<std::optional<EPG::ProgramInfo>> EPGPlayingProgramRequest::fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const
{
    auto database = pool ? std::move(pool) : EPG::sharedDatabase();
    // The lambda owns a copy of the request, so the read does not depend on this object staying
    // alive.
    auto reading = database->asyncRead([request = *this](platform::sql::Database& db) { return request.fetch(db); });
    auto program = co_await reading;
    co_return program;
}
