#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGProgramDetail.h"
#include "app/guide/records/EPGProgramInfo.h"

#include <optional>
#include <utility>
#include <vector>

namespace EPG {

// Records read from a guide file, written together in one transaction.
struct GuideBatch {
    static constexpr size_t programmesPerBatch = 1000;

    std::vector<Channel> channels;
    std::vector<std::pair<ProgramInfo, std::optional<ProgramDetail>>> programs;

    bool isEmpty() const { return channels.empty() && programs.empty(); }
    bool isFull() const { return programs.size() >= programmesPerBatch || channels.size() >= programmesPerBatch; }
};

// Writes batches of one parse into their guide. A replaced row (same unique key) leaves the
// full-text tables through the delete triggers, which the guide database's connections fire
// for replaced rows too.
class GuideWriter {
public:
    // Inserts the guide first when it has no id yet, then every channel, programme and detail,
    // each taking the guide's id. Call inside a write transaction. Throws DatabaseError.
    static void write(platform::sql::Database& db, Guide& guide, GuideBatch& batch);
};

} // namespace EPG
