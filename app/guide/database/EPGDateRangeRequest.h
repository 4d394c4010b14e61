#pragma once

#include "app/guide/records/EPGGuide.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

// The span of the programmes of a source's guide: none without a stored source, a guide or
// programmes.
struct EPGDateRangeRequest {
    QUrl tvgURL;

    using Value = std::optional<EPG::DateRange>;
    Value fetch(platform::sql::Database& db) const; // throws DatabaseError
    QCoro::Task<Value> fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const;
};
