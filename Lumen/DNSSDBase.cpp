/*
 * Holds the thread in run() on a condition variable until quit() sets the flag and wakes it.
 */
#include "Lumen/DNSSDBase.h"

void DNSSDBase::run()
{
    std::unique_lock lock(mutex_);
    woken_.wait(lock, [this] { return quitNow_.load(); });
}

void DNSSDBase::quit()
{
    quitNow_.store(true);
    wake();
}

void DNSSDBase::wake()
{
    // With the mutex held, the notify cannot fall between the waiter's test of the flag and its
    // sleep, where it would be lost.
    std::lock_guard lock(mutex_);
    woken_.notify_all();
}
