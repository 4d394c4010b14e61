#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// Where work that must run a while later on the GUI thread is put off: a quick action shown
// after its window turned active, the rating prompt's check, a debounced refresh. Tests install
// one they advance by hand, so such delays are checked without waiting.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `work` on `context`'s thread once `delay` has passed; nothing when `context` is gone.
    virtual void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) = 0;

    // The process-wide scheduler: Qt's timers unless a test installed another.
    static std::shared_ptr<Scheduler> current();
    static void setCurrent(std::shared_ptr<Scheduler> scheduler);
};

class TimerScheduler final : public Scheduler {
public:
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override;
};

} // namespace platform
