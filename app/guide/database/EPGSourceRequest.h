#pragma once

#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGTVG.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

namespace platform::sql {
class Database;
class DatabasePool;
}

// A guide source as its menus show it: the stored source of a URL and the guide it feeds. A read
// that fails counts as nothing stored.
struct EPGSourceRequest {
    QUrl url;

    struct Value {
        std::optional<EPG::TVG> tvg;
        std::optional<EPG::Guide> guide; // read only when asked for
    };
    bool withGuide = false;

    Value fetch(platform::sql::Database& db) const;
    // On a reader of `pool` (the shared guide database when none); never throws.
    QCoro::Task<Value> fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool = nullptr) const;
};

// Deletes one guide with its channels and programmes; the source row stays. Throws DatabaseError.
QCoro::Task<> deleteGuideCascading(std::optional<qint64> guideId, std::shared_ptr<platform::sql::DatabasePool> pool = nullptr);
