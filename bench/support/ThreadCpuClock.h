#pragma once

#include <QtGlobal>

#include <ctime>

namespace bench {

// CPU time the calling thread has used. Beside a wall clock it tells what a stretch of the GUI
// thread spent working from what it spent waiting for a core on a loaded machine.
inline qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace bench
