#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// A DNS-SD operation that keeps the thread that runs it until it is told to stop: run() on a
// worker, quit() from anywhere.
class DNSSDBase {
public:
    DNSSDBase() = default;
    DNSSDBase(const DNSSDBase&) = delete;
    DNSSDBase& operator=(const DNSSDBase&) = delete;
    virtual ~DNSSDBase() = default;

    // Waits until quit(); returns at once when quit() came first.
    virtual void run();
    // Sets quitNow and ends the wait of run() on whatever thread it is.
    void quit();
    bool quitNow() const { return quitNow_.load(); }

protected:
    // Wakes the thread in run(); called after quitNow is set.
    virtual void wake();

    std::atomic<bool> quitNow_{false};

private:
    std::mutex mutex_;
    std::condition_variable woken_;
};
