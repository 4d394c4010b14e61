/*
 * Reads four values one after another, each depending on those before it, and raises a counter
 * after each. An exception stops the chain but keeps what was read, and the async form returns a
 * zero count if the read could not run.
 */
#include "app/guide/database/TVGStateRequest.h"

#include "platform/sql/DatabasePool.h"

TVGStateRequest::Value TVGStateRequest::fetch(platform::sql::Database& db) const
{
    Value value;
    value.tvg = EPG::TVG::fetchOne(db, tvgURL); // a failing lookup counts as no source
    value.steps = 1;
    try {
        value.guide = value.tvg ? value.tvg->guide(db) : std::nullopt;
        // Raised only after the assignment, so a throwing read is not counted: if channelCount
        // throws, the count stays 3. An absent guide still counts as read.
        value.steps = 2;
        value.guideTVGs = value.guide ? value.guide->tvgs(db) : std::vector<EPG::TVG>{};
        value.steps = 3;
        value.numberOfChannels = value.guide ? std::optional<qint64>(value.guide->channelCount(db)) : std::nullopt;
        value.steps = 4;
    } catch (const std::exception&) {
    }
    return value;
}

QCoro::Task<TVGStateRequest::Value> TVGStateRequest::fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const
{
    Value value;
    try {
        auto reading = pool->asyncRead([request = *this](platform::sql::Database& db) { return request.fetch(db); });
        value = co_await reading;
    } catch (const std::exception&) {
    }
    co_return value;
}
