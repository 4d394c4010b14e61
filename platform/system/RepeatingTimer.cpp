#include "platform/system/RepeatingTimer.h"

#include <condition_variable>
#include <mutex>

namespace platform::system {

struct RepeatingTimer::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> handler;
    std::chrono::steady_clock::duration interval{};
    std::chrono::steady_clock::time_point deadline{};
    State state = State::suspended;
    bool cancelled = false;
};

RepeatingTimer::RepeatingTimer(std::chrono::duration<double> interval) : shared_(std::make_shared<Shared>())
{
    shared_->interval = std::max(std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval),
                                 std::chrono::steady_clock::duration(1));
}

RepeatingTimer::~RepeatingTimer()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->cancelled = true;
        shared_->handler = nullptr;
    }
    shared_->wake.notify_all();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach(); // released from its own handler: the loop sees `cancelled` and ends
        else
            thread_.join();
    }
}

void RepeatingTimer::setEventHandler(std::function<void()> handler)
{
    std::lock_guard lock(shared_->mutex);
    shared_->handler = std::move(handler);
}

RepeatingTimer::State RepeatingTimer::state() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

void RepeatingTimer::resume()
{
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->state == State::resumed)
            return;
        shared_->state = State::resumed;
    }
    startThreadIfNeeded();
    shared_->wake.notify_all();
}

void RepeatingTimer::suspend()
{
    std::lock_guard lock(shared_->mutex);
    shared_->state = State::suspended;
}

void RepeatingTimer::startThreadIfNeeded()
{
    if (thread_.joinable())
        return;
    // Made under the lock, which the thread takes first: a handler that releases the timer on the
    // thread reads `thread_` only once it is set.
    std::lock_guard started(shared_->mutex);
    shared_->deadline = std::chrono::steady_clock::now() + shared_->interval;
    // The thread holds the shared state, not the timer: the timer may go while a tick runs.
    thread_ = std::thread([shared = shared_] {
        std::unique_lock lock(shared->mutex);
        while (!shared->cancelled) {
            if (shared->state == State::suspended) {
                shared->wake.wait(lock);
                continue;
            }
            if (shared->wake.wait_until(lock, shared->deadline) != std::cv_status::timeout)
                continue; // woken: re-check cancellation and state
            if (shared->cancelled || shared->state == State::suspended)
                continue;
            const auto now = std::chrono::steady_clock::now();
            if (now < shared->deadline)
                continue;
            // Missed ticks (a suspension, a slow handler) coalesce into this one.
            while (shared->deadline <= now)
                shared->deadline += shared->interval;
            auto handler = shared->handler;
            if (!handler)
                continue;
            lock.unlock();
            handler();
            lock.lock();
        }
    });
}

} // namespace platform::system
