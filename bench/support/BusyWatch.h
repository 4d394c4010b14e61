#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace bench {

// The longest stretch between two turns of the GUI thread's event loop while it lives: how long
// the window could not have answered the user.
struct BusyWatch {
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;

    BusyWatch()
    {
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        tick.start();
    }
    double longestMs() const { return double(longest) / 1e6; }
};

} // namespace bench
