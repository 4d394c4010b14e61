#pragma once

#include <QString>

namespace platform::text {

// A span in the abbreviated units style: the non-zero units of day, hour, minute and second,
// largest first and one space apart ("1d 1h 1m 1s", "1h 30m", "45m 12s"); no span at all reads
// "0s". A negative span keeps its sign on the largest unit ("-1h 30m").
QString abbreviatedDuration(qint64 seconds);

} // namespace platform::text
