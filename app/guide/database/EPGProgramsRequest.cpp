/*
 * Runs the request's synchronous read through the pool, on a copy of the request that the lambda
 * owns.
 */
#include "app/guide/database/EPGProgramsRequest.h"

#include "platform/sql/DatabasePool.h"

QCoro::Task<EPGProgramsRequest::Value> EPGProgramsRequest::fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const
{
    auto reading = pool->asyncRead([request = *this](platform::sql::Database& db) { return request.fetch(db); });
    auto programs = co_await reading;
    co_return programs;
}
