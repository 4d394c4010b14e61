#pragma once

#include <utility>

// Tells ThreadSanitizer about an order between threads that it cannot see for itself: Qt's thread
// pools, futures and event queues hand work and results over under futex-based locks of their own,
// so what one thread wrote before a hand-over and another reads after it looks like a race.
// `handOver(token)` on the sending side, after its last write, and `takeOver(token)` on the
// receiving side, before its first read, order the two through the token's address. Outside a
// ThreadSanitizer build both are nothing.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace platform::concurrency {

inline void handOver([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void takeOver([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));
#endif
}

// A call for another thread (a pool job, a queued call) that is its own token: each copy or move
// hands over at its new address once it is made, and the call takes over there before it runs
// or goes.
// Whatever holds the last copy (a std::function on the heap, a queued call's slot object) is
// written before the hand-over; what a thread's own queue does with it afterwards is Qt's.
template <typename Call>
class HandedOver {
public:
    explicit HandedOver(Call call) : call_(std::move(call)) { handOver(this); }
    HandedOver(const HandedOver& other) : call_(other.call_) { handOver(this); }
    HandedOver(HandedOver&& other) : call_(std::move(other.call_)) { handOver(this); }
    HandedOver& operator=(const HandedOver&) = delete;
    HandedOver& operator=(HandedOver&&) = delete;
    // Whichever thread lets go of the call last takes over first: a queued call can be dropped
    // unrun where it was sent (its receiver went), or freed by its sender after it ran.
    // User-provided too, so that std::function keeps the call on the heap, where its address holds.
    ~HandedOver() { takeOver(this); }

    template <typename... Args>
    decltype(auto) operator()(Args&&... args)
    {
        takeOver(this);
        const HandBack handBack{this};
        return call_(std::forward<Args>(args)...);
    }

private:
    // Qt's sender drops its own reference to a queued call after posting it, so the call hands
    // itself back once it has run.
    struct HandBack {
        const void* token;
        ~HandBack() { handOver(token); }
    };

    Call call_;
};

template <typename Call>
HandedOver<Call> handedOver(Call call)
{
    return HandedOver<Call>(std::move(call));
}

} // namespace platform::concurrency
