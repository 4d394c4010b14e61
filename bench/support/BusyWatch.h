#pragma once

#include "bench/support/ThreadCpuClock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace bench {

// The longest stretch between two turns of the GUI thread's event loop while it lives: how long
// the window could not have answered the user. Beside the wall clock, the longest such stretch in
// the GUI thread's own CPU time, which a loaded machine does not stretch.
struct BusyWatch {
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 lastCpu = threadCpuNanoseconds();
    qint64 longestCpu = 0;

    BusyWatch()
    {
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
            const qint64 cpu = threadCpuNanoseconds();
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            lastCpu = cpu;
        });
        clock.start();
        tick.start();
    }
    double longestMs() const { return double(longest) / 1e6; }
};

} // namespace bench
