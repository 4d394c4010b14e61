#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGProgram.h"

#include <QCoroTask>

#include <memory>
#include <vector>

// Every programme of one guide channel with its detail, in no particular order: what the
// programme list by day groups.
struct EPGProgramsRequest {
    EPG::Channel channel;

    using Value = std::vector<EPG::Program>;
    Value fetch(platform::sql::Database& db) const { return channel.fetchPrograms(db); } // throws DatabaseError
    // On a reader of `pool`; throws what the read threw.
    QCoro::Task<Value> fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const;
};
