#pragma once

#include <QtGlobal>

#include <cstdio>
#include <ctime>

namespace bench {

// CPU time the calling thread has used. Beside a wall clock it tells what a stretch of the GUI
// thread spent working from what it spent waiting for a core on a loaded machine. On a virtual
// machine it also counts time the host gave the core to another guest.
inline qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Time the calling thread has spent runnable but waiting for a core (the kernel's run-queue
// wait, from /proc/thread-self/schedstat); 0 where the kernel does not keep it.
inline qint64 threadWaitNanoseconds()
{
    std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    if (!file)
        return 0;
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    const int read = std::fscanf(file, "%llu %llu", &running, &waiting);
    std::fclose(file);
    return read == 2 ? qint64(waiting) : 0;
}

} // namespace bench
