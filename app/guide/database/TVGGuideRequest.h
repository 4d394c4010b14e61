#pragma once

#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGTVG.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

// The guide a source feeds and the other sources that feed it (compared by URL, in table order).
struct TVGGuideRequest {
    EPG::TVG tvg;

    struct Value {
        std::optional<EPG::Guide> guide;
        std::optional<std::vector<EPG::TVG>> sibilings; // absent without a guide
    };

    // Throws DatabaseError when either read fails.
    Value fetch(platform::sql::Database& db) const;
    QCoro::Task<Value> fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const;
};
