#pragma once

#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGTVG.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

// What a guide source's card shows of it: the stored source, its guide, the sources that share
// that guide (itself included) and the guide's channel count, read in that order in one snapshot.
// A step that fails ends the read there: `steps` says how many values were read, and the later
// ones are to be left as they were.
struct TVGStateRequest {
    QUrl tvgURL;

    struct Value {
        int steps = 0; // 0 to 4: tvg, guide, guideTVGs, numberOfChannels
        std::optional<EPG::TVG> tvg;
        std::optional<EPG::Guide> guide;
        std::vector<EPG::TVG> guideTVGs;
        std::optional<qint64> numberOfChannels;
    };

    // Never throws: a failure shows in `steps`.
    Value fetch(platform::sql::Database& db) const;
    // On a reader of `pool`; a read that cannot start gives no step.
    QCoro::Task<Value> fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const;
};
