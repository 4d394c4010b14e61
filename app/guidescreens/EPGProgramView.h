#pragma once

#include "app/guide/records/EPGProgram.h"

#include <QDateTime>

#include <optional>

// One programme row of a day as the list hands it over: which programme, its place in its day,
// whether "Replay" may show, and whether it is the list's programme on now (the playing row,
// with its progress bar and no reminder menu) or any other (the reminder menu, no bar).
struct EPGProgramView {
    enum class Kind { playing, nonPlay };

    const EPG::Program* program = nullptr;
    int index = 0; // within its day; 0 draws the day's lead-in
    bool seekable = false;
    Kind kind = Kind::nonPlay;

    // Playing only for the list's current programme, compared by its information alone.
    static Kind kindFor(const EPG::Program& program, const std::optional<EPG::Program>& current)
    {
        return current && current->programInfo == program.programInfo ? Kind::playing : Kind::nonPlay;
    }

    // Seconds since the start for the playing row's bar, clamped to [0, duration].
    static double barValue(const EPG::ProgramInfo& info, const QDateTime& now);
    // "Replay" shows on an ended programme (stop before now) of a seekable list only.
    static bool showsReplay(const EPG::ProgramInfo& info, bool seekable, const QDateTime& now)
    {
        return seekable && info.stop < now;
    }
    // The description box shows on a programme on now by its times, with a description.
    static bool showsDescription(const EPG::ProgramInfo& info, const QDateTime& now)
    {
        return info.state(now) == EPG::ProgramInfo::State::playing && !info.desc.isEmpty();
    }
};
