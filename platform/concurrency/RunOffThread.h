#pragma once

#include "platform/concurrency/HandOver.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform::concurrency {

// The result or the exception of work done elsewhere, handed back whole: QFuture itself carries
// only QException subclasses across threads, so every other error travels by hand.
template <typename R>
class Outcome {
public:
    template <typename Work>
    void capture(Work&& work)
    {
        try {
            if constexpr (std::is_void_v<R>) {
                std::forward<Work>(work)();
                value_.emplace(true);
            } else {
                value_.emplace(std::forward<Work>(work)());
            }
        } catch (...) {
            error_ = std::current_exception();
        }
    }

    // The value, or the captured exception rethrown.
    R take()
    {
        if (error_)
            std::rethrow_exception(error_);
        if constexpr (!std::is_void_v<R>)
            return std::move(*value_);
    }

private:
    std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value_;
    std::exception_ptr error_;
};

// Starts a job on some other thread: a thread pool, a serial queue.
using Dispatch = std::function<void(std::function<void()> job)>;

namespace detail {

template <typename R>
QCoro::Task<R> awaitOutcome(QFuture<void> done, std::shared_ptr<Outcome<R>> outcome)
{
    co_await done;
    takeOver(outcome.get());
    co_return outcome->take();
}

} // namespace detail

// Runs blocking work (SQLite, parsing, files, hashing) through `dispatch` and resumes the
// awaiting coroutine on its own thread with the work's result, rethrowing there whatever the work
// threw. The work starts at once, awaited or not; it must own what it uses (capture by value).
template <typename Work>
auto runOffThread(Work work, const Dispatch& dispatch) -> QCoro::Task<std::invoke_result_t<Work&>>
{
    // A plain function around a coroutine: the work is moved into the job here, never captured
    // from a coroutine's own parameters.
    using R = std::invoke_result_t<Work&>;
    auto outcome = std::make_shared<Outcome<R>>();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    auto shared = std::make_shared<Work>(std::move(work)); // jobs are copyable; the work need not be
    // Moved in, so the job holds the work's only reference and frees it where it runs, even when
    // it finishes before this function returns.
    dispatch(handedOver([outcome, promise, shared = std::move(shared)]() mutable {
        outcome->capture(*shared);
        shared.reset(); // what the work holds is released before the caller resumes
        handOver(outcome.get());
        promise->finish();
    }));
    return detail::awaitOutcome<R>(std::move(done), std::move(outcome));
}

// The same on the application's global thread pool.
template <typename Work>
auto runOffThread(Work work) -> QCoro::Task<std::invoke_result_t<Work&>>
{
    return runOffThread(std::move(work), [](std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); });
}

// Lets go of `values` on the global thread pool: freeing tens of thousands of records holds the
// calling thread for milliseconds. Whatever else still shares them is freed by its last holder.
template <typename... Values>
void releaseOffThread(Values... values)
{
    runOffThread([held = std::optional(std::make_tuple(std::move(values)...))]() mutable { held.reset(); });
}

} // namespace platform::concurrency
