#include "app/guidescreens/EPGProgramView.h"

#include <algorithm>

double EPGProgramView::barValue(const EPG::ProgramInfo& info, const QDateTime& now)
{
    const double secondsPast = double(info.start.msecsTo(now)) / 1000.0;
    return std::min(info.duration(), std::max(0.0, secondsPast));
}
