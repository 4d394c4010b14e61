/*
 * Times one interval at a time. The mutex guards the single start time, so with the shared
 * stopwatch a tick on any thread restarts the measurement for all its users.
 */
#include "platform/concurrency/TickTock.h"

#include <charconv>

namespace platform::concurrency {

TickTock& TickTock::shared()
{
    static TickTock* stopwatch = new TickTock; // lives for the whole process
    return *stopwatch;
}

void TickTock::tick()
{
    std::lock_guard lock(mutex_);
    start_ = std::chrono::steady_clock::now();
}

std::optional<QString> TickTock::tock()
{
    std::lock_guard lock(mutex_);
    if (!start_)
        return std::nullopt;
    // The steady clock ignores changes of the system time, so the difference is never negative.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - *start_;
    start_.reset();
    return tookText(elapsed.count());
}

QString TickTock::tookText(double seconds)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds); // shortest round trip
    QString number = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // 2 seconds arrives as "2" and becomes "2.0"; "1e+20", "inf" and "nan" already show they are
    // not integers and stay as they are.
    if (!number.contains(u'.') && !number.contains(u'e') && !number.contains(u'n') && !number.contains(u'i'))
        number += QStringLiteral(".0");
    return QStringLiteral("Took ") + number + QStringLiteral(" seconds");
}

} // namespace platform::concurrency
