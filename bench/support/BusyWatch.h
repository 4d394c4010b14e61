#pragma once

#include "bench/support/ThreadCpuClock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace bench {

// The longest stretch between two turns of the GUI thread's event loop while it lives: how long
// the window could not have answered the user. Beside the wall clock, the longest such stretch in
// the GUI thread's own CPU time, which a loaded machine does not stretch.
// With MIRELO_BENCH_STALL_MS set, every stretch longer than that many milliseconds is printed with
// its start and end on the monotonic clock; bench/support/stall_samples.py pairs them with the
// samples of `perf record -k CLOCK_MONOTONIC` to show what the GUI thread ran meanwhile.
struct BusyWatch {
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 lastCpu = threadCpuNanoseconds();
    qint64 longestCpu = 0;
    qint64 lastWait = threadWaitNanoseconds();
    qint64 longestWait = 0; // of the longest stretch: how much of it the thread waited for a core

    const double reportOverMs = std::getenv("MIRELO_BENCH_STALL_MS") ? std::atof(std::getenv("MIRELO_BENCH_STALL_MS")) : 0;

    static double monotonicSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }

    BusyWatch()
    {
        // A millisecond apart rather than every turn: a timer of zero keeps the thread spinning and
        // takes a core from the work being measured. A stretch reads at most that much long.
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (reportOverMs > 0 && double(now - last) / 1e6 > reportOverMs) {
                const double end = monotonicSeconds();
                std::fprintf(stderr, "stall %.3f ms from %.6f to %.6f\n", double(now - last) / 1e6, end - double(now - last) / 1e9, end);
            }
            const qint64 wait = threadWaitNanoseconds();
            if (now - last > longest) {
                longest = now - last;
                longestWait = wait - lastWait;
            }
            last = now;
            lastWait = wait;
            const qint64 cpu = threadCpuNanoseconds();
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            lastCpu = cpu;
        });
        clock.start();
        tick.start();
    }
    double longestMs() const { return double(longest) / 1e6; }
    double longestWaitMs() const { return double(longestWait) / 1e6; }
};

} // namespace bench
