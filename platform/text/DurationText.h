#pragma once

#include <QString>

namespace platform::text {

// A span as the guide and player screens write it, translated: "1h30m", "2h", "45m". Minutes
// are whole (truncated) and never fewer than one, so any span of a minute or less, and a span
// that runs backwards, reads "1m".
QString durationText(double seconds);

} // namespace platform::text
