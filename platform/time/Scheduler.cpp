#include "platform/time/Scheduler.h"

#include <QTimer>

#include <mutex>

namespace platform {

namespace {
std::mutex schedulerMutex;
std::shared_ptr<Scheduler>& installedScheduler()
{
    static std::shared_ptr<Scheduler> scheduler = std::make_shared<TimerScheduler>();
    return scheduler;
}
} // namespace

std::shared_ptr<Scheduler> Scheduler::current()
{
    std::lock_guard lock(schedulerMutex);
    return installedScheduler();
}

void Scheduler::setCurrent(std::shared_ptr<Scheduler> scheduler)
{
    std::lock_guard lock(schedulerMutex);
    installedScheduler() = scheduler ? std::move(scheduler) : std::make_shared<TimerScheduler>();
}

void TimerScheduler::after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work)
{
    QTimer::singleShot(delay, context, std::move(work));
}

} // namespace platform
