/*
 * Loads the guide of a source, then the sources attached to that guide, leaving out the source
 * asked about. A guide without other sources gives an empty list, which differs from the absent
 * list of a missing guide.
 */
#include "app/guide/database/TVGGuideRequest.h"

#include "platform/sql/DatabasePool.h"

TVGGuideRequest::Value TVGGuideRequest::fetch(platform::sql::Database& db) const
{
    Value value;
    value.guide = tvg.guide(db);
    if (!value.guide)
        return value;
    std::vector<EPG::TVG> others;
    for (EPG::TVG& source : value.guide->tvgs(db)) {
        // The stored URL texts are compared, so both sides are in the same form.
        if (EPG::storedURLText(source.url) != EPG::storedURLText(tvg.url))
            others.push_back(std::move(source));
    }
    value.sibilings = std::move(others);
    return value;
}

QCoro::Task<TVGGuideRequest::Value> TVGGuideRequest::fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const
{
    auto reading = pool->asyncRead([request = *this](platform::sql::Database& db) { return request.fetch(db); });
    auto value = co_await reading;
    co_return value;
}
