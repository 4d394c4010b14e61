#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace platform::system {

// Calls a handler at a fixed interval on a background thread of its own (not the GUI thread:
// a handler doing UI work posts it there itself). Starts suspended; destroying it stops the
// ticks, and no handler call starts after the destructor has begun. The destructor waits for a
// handler call that is running (unless it runs on that very call's thread).
class RepeatingTimer {
public:
    enum class State { suspended, resumed };

    explicit RepeatingTimer(std::chrono::duration<double> interval);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    void setEventHandler(std::function<void()> handler);
    // The first tick comes one interval after the first resume; a suspended timer coalesces the
    // ticks it missed into one when resumed. Both calls are no-ops in the state they lead to.
    void resume();
    void suspend();
    State state() const;

private:
    struct Shared;
    void startThreadIfNeeded();

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace platform::system
