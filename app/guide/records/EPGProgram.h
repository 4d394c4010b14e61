#pragma once

#include "app/guide/records/EPGProgramDetail.h"
#include "app/guide/records/EPGProgramInfo.h"

#include <optional>

namespace EPG {

// A programme read with its detail row, if any. Only read, never written.
struct Program {
    ProgramInfo programInfo;
    std::optional<ProgramDetail> programDetail;

    // The detail takes no part in equality.
    bool operator==(const Program& other) const { return programInfo == other.programInfo; }
};

} // namespace EPG
