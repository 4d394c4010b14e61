#pragma once

#include <QString>

#include <chrono>
#include <mutex>
#include <optional>

namespace platform::concurrency {

// A stopwatch for timing during development: tick() starts (or restarts) it, tock() stops it
// and gives "Took <seconds> seconds", or nothing when it was not running.
class TickTock {
public:
    static TickTock& shared();

    void tick();
    std::optional<QString> tock();

    // The seconds in their shortest exact decimal form, a whole number with one ".0".
    static QString tookText(double seconds);

private:
    std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> start_;
};

} // namespace platform::concurrency
