#include "platform/text/DurationText.h"

#include "platform/text/Strings.h"

#include <cmath>
#include <cstdint>

namespace platform::text {

QString durationText(double seconds)
{
    // Beyond the range of a 64-bit count the conversion would be undefined: keep it inside.
    constexpr double limit = 9.2e18;
    const int64_t s = seconds > 0 ? int64_t(std::trunc(std::fmin(seconds, limit))) : 0;
    const int64_t h = s / 3600;
    const int64_t m = s <= 60 ? 1 : (s % 3600) / 60;
    if (h != 0 && m != 0)
        return localized("%1h%2m").arg(h).arg(m);
    if (h != 0)
        return localized("%1h").arg(h);
    return localized("%1m").arg(m);
}

} // namespace platform::text
