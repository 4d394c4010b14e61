/*
 * Reads a stored source and, if asked, the guide it feeds, and also runs the cascading delete of a
 * guide. Reading is lenient: a failure leaves the affected parts empty. The delete lets its
 * exceptions through to whoever awaits it.
 */
#include "app/guide/database/EPGSourceRequest.h"

#include "app/guide/database/EPGDatabase.h"

#include "platform/sql/DatabasePool.h"

EPGSourceRequest::Value EPGSourceRequest::fetch(platform::sql::Database& db) const
{
    Value value;
    try {
        value.tvg = EPG::TVG::fetchOne(db, url);
        // The source is already stored in the value at this point, so a guide read that throws
        // still leaves the source in the result.
        if (value.tvg && withGuide)
            value.guide = value.tvg->guide(db);
    } catch (const std::exception&) {
        // What could be read stays; the rest counts as not stored.
    }
    return value;
}

QCoro::Task<EPGSourceRequest::Value> EPGSourceRequest::fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const
{
    // Declared outside the try so that a failure to get the pool or to read returns an empty
    // value.
    Value value;
    try {
        auto database = pool ? std::move(pool) : EPG::sharedDatabase();
        auto reading = database->asyncRead([request = *this](platform::sql::Database& db) { return request.fetch(db); });
        value = co_await reading;
    } catch (const std::exception&) {
    }
    co_return value;
}

QCoro::Task<> deleteGuideCascading(std::optional<qint64> guideId, std::shared_ptr<platform::sql::DatabasePool> pool)
{
    auto database = pool ? std::move(pool) : EPG::sharedDatabase();
    auto writing = database->asyncWrite([guideId](platform::sql::Database& db) { EPG::Guide::deleteCascading(db, guideId); });
    co_await writing;
}
