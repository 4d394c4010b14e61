#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <memory>

namespace platform {

// Where "now" and the local time zone come from. Code that depends on the current time or on
// local days takes a Clock, so tests can pin both (Qt caches the system zone, so changing TZ
// inside a running test is unreliable).
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual QTimeZone timeZone() const = 0;

    // The process-wide clock: the system clock unless a test installed another.
    static std::shared_ptr<Clock> current();
    static void setCurrent(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    QTimeZone timeZone() const override { return QTimeZone::systemTimeZone(); }
};

} // namespace platform
