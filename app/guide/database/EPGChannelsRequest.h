#pragma once

#include "app/guide/records/EPGChannel.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace platform::sql {
class Database;
class DatabasePool;
}

// The channels of the guide parsed from one guide source, for the guide screens; run against the
// guide database. Empty when there is no URL, no stored source for it (a failing lookup counts
// as none) or no parsed guide yet. An error reading the channels is thrown.
struct EPGChannelsRequest {
    std::optional<QUrl> tvgURL;

    using Value = std::vector<EPG::Channel>;
    Value fetch(platform::sql::Database& db) const;
    // On a reader of `pool`; throws what the read threw.
    QCoro::Task<Value> fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const;
    bool operator==(const EPGChannelsRequest&) const = default;
};
