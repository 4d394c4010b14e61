#include "app/guidescreens/EPGProgramsDay.h"

#include "app/guidescreens/GuideDateTexts.h"

#include <algorithm>

std::vector<EPGProgramsDay> EPGProgramsDay::group(std::vector<EPG::Program> programs)
{
    std::stable_sort(programs.begin(), programs.end(), [](const EPG::Program& a, const EPG::Program& b) {
        return a.programInfo.start < b.programInfo.start;
    });
    std::vector<EPGProgramsDay> days;
    for (EPG::Program& program : programs) {
        const QString key = GuideDateTexts::abbreviatedDate(program.programInfo.start);
        if (days.empty() || days.back().formatted != key)
            days.push_back({program.programInfo.start, {}, key});
        days.back().programs.push_back(std::move(program));
    }
    return days;
}

std::optional<EPG::Program> EPGProgramsDay::firstPlaying(const std::vector<EPGProgramsDay>& days, const QDateTime& now)
{
    for (const EPGProgramsDay& day : days) {
        for (const EPG::Program& program : day.programs) {
            if (program.programInfo.state(now) == EPG::ProgramInfo::State::playing)
                return program;
        }
    }
    return std::nullopt;
}
