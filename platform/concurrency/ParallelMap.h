#pragma once

#include <QCoroTask>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <vector>

namespace platform::concurrency {

// Tells the transforms of a chunk that a sibling has failed and their results will be dropped.
// QCoro tasks cannot be cancelled from outside; a transform that can stop early checks this.
class CancellationToken {
public:
    bool isCancelled() const { return flag_->load(std::memory_order_acquire); }
    void cancel() const { flag_->store(true, std::memory_order_release); }

private:
    std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

namespace detail {

struct ChunkState {
    std::exception_ptr firstError; // the first failure in completion order
    CancellationToken cancellation;
};

template <typename R, typename Call>
QCoro::Task<> runChild(Call call, std::optional<R>& slot, ChunkState& state)
{
    try {
        QCoro::Task<R> running = call();
        slot.emplace(co_await running);
    } catch (...) {
        if (!state.firstError) {
            state.firstError = std::current_exception();
            state.cancellation.cancel();
        }
    }
}

} // namespace detail

// An asynchronous sequence over an array cut into consecutive chunks: each `next()` transforms
// the elements of the next chunk concurrently and gives their results in element order, or
// nothing when no chunk is left. One caller consumes it, one `next()` at a time.
//
// The transforms run as coroutines on the calling thread's event loop; a transform with
// blocking work moves it off the thread itself (QtConcurrent) and awaits it.
//
// The transform gets the element and the chunk's cancellation token. When a transform throws,
// the others of its chunk are told through the token, all are awaited, and `next()` rethrows the
// first error in completion order; no later chunk is started by `parallelMap`.
template <typename T, typename R>
class ParallelSequence {
public:
    using Transform = std::function<QCoro::Task<R>(const T&, const CancellationToken&)>;

    ParallelSequence(std::vector<std::vector<T>> chunksInOrder, Transform transform)
        : chunks_(std::move(chunksInOrder)), f_(std::move(transform))
    {
        std::reverse(chunks_.begin(), chunks_.end()); // the earliest chunk is taken from the back
    }

    QCoro::Task<std::optional<std::vector<R>>> next()
    {
        if (chunks_.empty())
            co_return std::nullopt;
        const std::vector<T> chunk = std::move(chunks_.back());
        chunks_.pop_back();

        detail::ChunkState state;
        std::vector<std::optional<R>> resultSlots(chunk.size());
        std::vector<QCoro::Task<>> children;
        children.reserve(chunk.size());
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            auto call = [this, &chunk, &state, i] { return f_(chunk[i], state.cancellation); };
            children.push_back(detail::runChild<R>(std::move(call), resultSlots[i], state));
        }
        // Every child refers to this frame: all of them finish before it goes, failure or not.
        for (const auto& child : children)
            co_await child;
        if (state.firstError)
            std::rethrow_exception(state.firstError);

        std::vector<R> results;
        results.reserve(resultSlots.size());
        for (auto& slot : resultSlots)
            results.push_back(std::move(*slot));
        co_return results;
    }

private:
    std::vector<std::vector<T>> chunks_; // reversed
    Transform f_;
};

namespace detail {

template <typename Range>
using ElementOf = std::remove_cvref_t<std::ranges::range_reference_t<Range>>;

template <typename F, typename T>
auto resultTypeOf()
{
    if constexpr (std::is_invocable_v<F&, const T&, const CancellationToken&>)
        return std::type_identity<typename std::invoke_result_t<F&, const T&, const CancellationToken&>::value_type>{};
    else
        return std::type_identity<typename std::invoke_result_t<F&, const T&>::value_type>{};
}

template <typename Range, typename F>
auto makeSequence(const Range& items, qsizetype chunkSize, F transform)
{
    using T = ElementOf<Range>;
    using R = typename decltype(resultTypeOf<F, T>())::type;
    const auto size = static_cast<std::size_t>(std::max<qsizetype>(chunkSize, 1)); // below 1 counts as 1
    std::vector<std::vector<T>> chunks;
    std::vector<T> current;
    for (const auto& item : items) {
        current.push_back(item);
        if (current.size() == size)
            chunks.push_back(std::exchange(current, {}));
    }
    if (!current.empty())
        chunks.push_back(std::move(current));

    typename ParallelSequence<T, R>::Transform uniform;
    if constexpr (std::is_invocable_v<F&, const T&, const CancellationToken&>)
        uniform = std::move(transform);
    else
        uniform = [f = std::move(transform)](const T& item, const CancellationToken&) mutable { return f(item); };
    return ParallelSequence<T, R>(std::move(chunks), std::move(uniform));
}

template <typename T, typename R>
QCoro::Task<std::vector<R>> drain(ParallelSequence<T, R> sequence)
{
    std::vector<R> results;
    for (;;) {
        auto taking = sequence.next();
        auto chunk = co_await taking;
        if (!chunk)
            break;
        std::move(chunk->begin(), chunk->end(), std::back_inserter(results));
    }
    co_return results;
}

} // namespace detail

// Maps `items` through the asynchronous `transform` (element → QCoro::Task<R>, optionally taking
// a CancellationToken as second argument) in consecutive chunks of `chunkSize`: the elements of
// one chunk run concurrently, the next chunk starts when all of them are done, so at most
// `chunkSize` transforms run at once. The results come back in the order of `items`.
//
// Throws the first error a transform throws (first in time, not in order); the results of that
// chunk are dropped and later chunks never start.
//
// `items` is copied into the chunks before this returns. A plain function around the coroutine:
// the coroutine's frame holds the transform as a std::function, never a caller's lambda (a frame
// that holds a type without linkage warns when its source is compiled in a batch).
template <std::ranges::input_range Range, typename F>
auto parallelMap(Range items, qsizetype chunkSize, F transform)
    -> QCoro::Task<std::vector<typename decltype(detail::resultTypeOf<F, detail::ElementOf<Range>>())::type>>
{
    return detail::drain(detail::makeSequence(items, chunkSize, std::move(transform)));
}

} // namespace platform::concurrency
