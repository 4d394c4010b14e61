#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace bench {

// Runs the event loop until `done` or the time is up; false when the time ran out. The thread
// waits in the loop between checks (a millisecond apart): it neither spins, taking a core from
// the work measured, nor sleeps with events waiting, which would count as a stretch of its own.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start();
    cap.start(timeoutMs);
    loop.exec();
    return done();
}

} // namespace bench
