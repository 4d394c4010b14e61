/*
 * Runs submitted functions on one worker thread that sleeps on a condition variable. async and
 * asyncAfter put work into the shared State under its mutex, and the first of them starts the
 * thread; State::run moves due items to the ready list and executes them with the mutex released.
 * The thread holds its own shared_ptr to State, so the loop can finish even after the SerialQueue
 * object is gone.
 */
#include "Orvane/engine/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include <pthread.h>

namespace orvane {

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> ready;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> delayed;
    QString label;
    std::thread thread;
    std::thread::id threadId;
    bool stopping = false;

    static void run(const std::shared_ptr<State>& self)
    {
        const QByteArray name = self->label.toUtf8().left(15); // the kernel keeps 15 bytes
        pthread_setname_np(pthread_self(), name.constData());
        std::unique_lock lock(self->mutex);
        for (;;) {
            if (self->stopping)
                return;
            const auto now = std::chrono::steady_clock::now();
            // Due items come out by time, equal times in order of submission, and join behind what
            // is already ready. With items due at 10 and 20 ms and a pass at 25 ms, both move, the
            // 10 ms one first.
            while (!self->delayed.empty() && self->delayed.begin()->first <= now) {
                self->ready.push_back(std::move(self->delayed.begin()->second));
                self->delayed.erase(self->delayed.begin());
            }
            if (!self->ready.empty()) {
                auto work = std::move(self->ready.front());
                self->ready.pop_front();
                // Work runs unlocked so that it can call async, label or isCurrent on this queue;
                // with the mutex held those calls would deadlock.
                lock.unlock();
                work();
                work = nullptr; // captured owners go here, outside the lock
                lock.lock();
                // Start over, since stopping may have been set or more items may have fallen due
                // while the work ran.
                continue;
            }
            if (self->delayed.empty()) {
                // No predicate is needed: a spurious wake-up only leads to another pass of the
                // loop, which checks everything again.
                self->wake.wait(lock);
            } else {
                // A copy: the map may change while the lock is released.
                const auto due = self->delayed.begin()->first;
                self->wake.wait_until(lock, due);
            }
        }
    }
};

SerialQueue::SerialQueue(QString label) : state_(std::make_shared<State>())
{
    state_->label = std::move(label);
}

SerialQueue::~SerialQueue()
{
    std::thread thread;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->ready.clear();
        state_->delayed.clear();
        // Take the thread out under the lock but join it after release: the loop needs the mutex
        // to see stopping, so joining here would hang.
        thread = std::move(state_->thread);
    }
    state_->wake.notify_all();
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // the loop holds the state and ends after this item
        else
            thread.join();
    }
}

void SerialQueue::setLabel(const QString& label)
{
    std::lock_guard lock(state_->mutex);
    state_->label = label;
}

QString SerialQueue::label() const
{
    std::lock_guard lock(state_->mutex);
    return state_->label;
}

void SerialQueue::async(std::function<void()> work)
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping)
            return;
        state_->ready.push_back(std::move(work));
        // joinable() is false until the first item, so just one thread is started. Its id is
        // stored before the mutex is released, and the loop needs that mutex before it can run an
        // item that asks isCurrent.
        if (!state_->thread.joinable()) {
            state_->thread = std::thread(&State::run, state_);
            state_->threadId = state_->thread.get_id();
        }
    }
    state_->wake.notify_one();
}

void SerialQueue::asyncAfter(std::chrono::milliseconds delay, std::function<void()> work)
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping)
            return;
        state_->delayed.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
        if (!state_->thread.joinable()) {
            state_->thread = std::thread(&State::run, state_);
            state_->threadId = state_->thread.get_id();
        }
    }
    // Wakes the loop even for a distant item: the new one may be due earlier than the one it is
    // waiting for.
    state_->wake.notify_one();
}

bool SerialQueue::isCurrent() const
{
    std::lock_guard lock(state_->mutex);
    // Before the first item threadId is the default id, which matches no running thread, so the
    // answer is false.
    return state_->threadId == std::this_thread::get_id();
}

} // namespace orvane
