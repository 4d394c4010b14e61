/*
 * Goes from the source's URL to its guide and then to the span of that guide's programmes,
 * stopping with no value at the first missing step.
 */
#include "app/guide/database/EPGDateRangeRequest.h"

#include "app/guide/records/EPGProgramInfo.h"
#include "app/guide/records/EPGTVG.h"

#include "platform/sql/DatabasePool.h"

EPGDateRangeRequest::Value EPGDateRangeRequest::fetch(platform::sql::Database& db) const
{
    const auto source = EPG::TVG::fetchOne(db, tvgURL);
    if (!source)
        return std::nullopt;
    const auto guide = source->guide(db);
    if (!guide)
        return std::nullopt;
    return EPG::ProgramInfo::dateRange(db, guide->id);
}

QCoro::Task<EPGDateRangeRequest::Value> EPGDateRangeRequest::fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const
{
    // Copies the request into the read, which may outlast the caller's object.
    auto reading = pool->asyncRead([request = *this](platform::sql::Database& db) { return request.fetch(db); });
    auto range = co_await reading;
    co_return range;
}
