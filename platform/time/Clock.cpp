#include "platform/time/Clock.h"

#include <mutex>

namespace platform {

namespace {
std::mutex clockMutex;
std::shared_ptr<Clock>& installedClock()
{
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
} // namespace

std::shared_ptr<Clock> Clock::current()
{
    std::lock_guard lock(clockMutex);
    return installedClock();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(clockMutex);
    installedClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

} // namespace platform
