#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace EPG {

namespace detail {
template <typename Result>
struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> value;
    std::exception_ptr error;
};

// Takes only the future: GCC 12 mishandles lambdas that capture a coroutine's own parameters.
template <typename Result>
QCoro::Task<Result> awaitOutcome(QFuture<Outcome<Result>> future)
{
    Outcome<Result> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome.value);
}
} // namespace detail

// Runs blocking work (files, parsing, SQLite) on the global thread pool and resumes the awaiting
// coroutine on its own thread with the result, rethrowing whatever the work threw. (QFuture
// itself only carries QException subclasses across threads.)
template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> onWorker(Work work)
{
    using Result = std::invoke_result_t<Work>;
    return detail::awaitOutcome<Result>(QtConcurrent::run([work = std::move(work)]() mutable {
        detail::Outcome<Result> outcome;
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                outcome.value.emplace(true);
            } else {
                outcome.value.emplace(work());
            }
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }));
}

} // namespace EPG
