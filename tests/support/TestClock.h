#pragma once

#include "platform/time/Clock.h"

#include <memory>
#include <mutex>

namespace testsupport {

// A clock a test sets by hand, with its own time zone.
class TestClock final : public platform::Clock {
public:
    explicit TestClock(QDateTime now = QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc()),
                       QTimeZone zone = QTimeZone::utc())
        : now_(std::move(now)), zone_(std::move(zone)) {}

    QDateTime now() const override { std::lock_guard l(m_); return now_; }
    QTimeZone timeZone() const override { std::lock_guard l(m_); return zone_; }
    void set(QDateTime now) { std::lock_guard l(m_); now_ = std::move(now); }
    void advance(qint64 seconds) { std::lock_guard l(m_); now_ = now_.addSecs(seconds); }
    void setTimeZone(QTimeZone zone) { std::lock_guard l(m_); zone_ = std::move(zone); }

private:
    mutable std::mutex m_;
    QDateTime now_;
    QTimeZone zone_;
};

// Installs a TestClock as the process clock for the life of the object.
class ScopedTestClock {
public:
    explicit ScopedTestClock(std::shared_ptr<TestClock> clock = std::make_shared<TestClock>())
        : clock_(std::move(clock)) { platform::Clock::setCurrent(clock_); }
    ~ScopedTestClock() { platform::Clock::setCurrent(nullptr); }
    TestClock& operator*() const { return *clock_; }
    TestClock* operator->() const { return clock_.get(); }
    std::shared_ptr<TestClock> shared() const { return clock_; }

private:
    std::shared_ptr<TestClock> clock_;
};

} // namespace testsupport
