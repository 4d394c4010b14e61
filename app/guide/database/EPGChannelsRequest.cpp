/*
 * Looks up the stored source by its URL, then reads the channels of the guide it points to,
 * directly or through the pool.
 */
#include "app/guide/database/EPGChannelsRequest.h"

#include "app/guide/records/EPGTVG.h"

#include "platform/sql/DatabasePool.h"

EPGChannelsRequest::Value EPGChannelsRequest::fetch(platform::sql::Database& db) const
{
    if (!tvgURL)
        return {};
    const auto source = EPG::TVG::fetchOne(db, *tvgURL);
    // A stored source may still lack a guide id, which also gives an empty list.
    if (!source || !source->guideId)
        return {};
    return EPG::Channel::fetchAll(db, *source->guideId);
}

QCoro::Task<EPGChannelsRequest::Value> EPGChannelsRequest::fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const
{
    auto reading = pool->asyncRead([request = *this](platform::sql::Database& db) { return request.fetch(db); });
    auto channels = co_await reading;
    co_return channels;
}
