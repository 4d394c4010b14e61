#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

namespace orvane {

// A non-recursive lock: taking it again on the thread that holds it is not allowed.
class Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Runs the body with the lock held; an exception leaves the lock free.
    template <typename Body>
    auto withLock(Body&& body) -> std::invoke_result_t<Body>
    {
        std::lock_guard guard(mutex_);
        return std::forward<Body>(body)();
    }

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

// A value whose every access goes through its own lock.
template <typename T>
class Atomic {
public:
    explicit Atomic(T value) : value_(std::move(value)) {}

    T get() const { return lock_.withLock([this] { return value_; }); }
    void set(T value) { lock_.withLock([&] { value_ = std::move(value); }); }
    template <typename Change>
    void modify(Change&& change)
    {
        lock_.withLock([&] { std::forward<Change>(change)(value_); });
    }

private:
    mutable Lock lock_;
    T value_;
};

} // namespace orvane
