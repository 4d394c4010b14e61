// Blocking work leaves the calling thread and its result or error comes back to it.
#include "platform/concurrency/RunOffThread.h"
#include "tests/support/Tasks.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

using platform::concurrency::runOffThread;

namespace {
// Carries a field beyond its base, so a test can tell whether the original exception type came
// back or just a copy cut down to runtime_error.
struct PortalFault : std::runtime_error {
    using std::runtime_error::runtime_error;
    int code = 7;
};

// Returns the thread the work ran on, then the thread the coroutine was on after its co_await.
// Both are read inside the coroutine because the caller can't see the moment of resumption.
QCoro::Task<std::pair<QThread*, QThread*>> threadsOfWorkAndResumption()
{
    auto working = runOffThread([] { return QThread::currentThread(); });
    QThread* worker = co_await working;
    co_return std::pair{worker, QThread::currentThread()};
}
} // namespace

TEST(RunOffThread, WorksOffTheCallerAndResumesOnIt)
{
    const auto [worker, resumed] = testsupport::runTask(threadsOfWorkAndResumption());
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(resumed, QThread::currentThread());
}

TEST(RunOffThread, RethrowsTheWorksOwnErrorOnTheCaller)
{
    try {
        // The return type is spelled out because a body that only throws would be deduced as void,
        // and void work is tried separately below.
        testsupport::runTask(runOffThread([]() -> int { throw PortalFault("refused"); }));
        FAIL() << "nothing was thrown";
    } catch (const PortalFault& fault) {
        EXPECT_STREQ(fault.what(), "refused");
        EXPECT_EQ(fault.code, 7);
    }
    EXPECT_THROW(testsupport::runTask(runOffThread([] { throw std::logic_error("void work"); })), std::logic_error);
}

TEST(RunOffThread, TakesMoveOnlyWorkAndReleasesItBeforeResuming)
{
    // The shared pointer is moved into the work, leaving the closure as its sole owner, so the
    // weak pointer expires exactly when the closure is destroyed. The unique pointer makes that
    // closure move-only. The result is 1 + 41 = 42.
    auto owned = std::make_shared<int>(41);
    std::weak_ptr<int> watch = owned;
    auto value = std::make_unique<int>(1);
    const int sum = testsupport::runTask(runOffThread([value = std::move(value), owned = std::move(owned)] { return *value + *owned; }));
    EXPECT_EQ(sum, 42);
    EXPECT_TRUE(watch.expired());
}

// Records the thread that destroys it.
struct DestroyedOn {
    // The slot is shared so that it can be read after the object is gone. Null means that no
    // holder of it has been destroyed yet.
    std::shared_ptr<std::atomic<QThread*>> thread = std::make_shared<std::atomic<QThread*>>(nullptr);
    DestroyedOn() = default;
    // Moving empties the source's pointer, so moved-from objects record nothing and the final
    // holder alone writes its thread.
    DestroyedOn(DestroyedOn&& other) noexcept : thread(std::move(other.thread)) {}
    ~DestroyedOn()
    {
        if (thread)
            thread->store(QThread::currentThread());
    }
};

TEST(RunOffThread, FreesTheWorkWhereItRanAndReleasesValuesOnThePool)
{
    // Work that is done before runOffThread returns is still freed on the worker.
    for (int round = 0; round < 20; ++round) {
        // Whether the work ends before or after runOffThread returns depends on timing, so the
        // case is repeated 20 times.
        DestroyedOn marker;
        // Copied before the move below, which leaves the marker without its slot.
        auto destroyed = marker.thread;
        auto finished = std::make_shared<std::atomic<bool>>(false);
        auto working = runOffThread([marker = std::move(marker), finished] { finished->store(true); });
        testsupport::runTask(std::move(working));
        EXPECT_TRUE(finished->load());
        EXPECT_NE(destroyed->load(), QThread::currentThread());
    }

    DestroyedOn released;
    auto destroyed = released.thread;
    auto kept = std::make_shared<int>(7);
    // One value is moved in and the other copied, so the pool gets the sole marker but just a
    // second reference to the integer.
    platform::concurrency::releaseOffThread(std::move(released), kept);
    // The slot is filled on a pool thread, so the pool has to run empty before the slot is read.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_NE(destroyed->load(), nullptr);
    EXPECT_NE(destroyed->load(), QThread::currentThread());
    EXPECT_EQ(*kept, 7); // still shared here: only the pool's reference went
}

TEST(RunOffThread, RunsThroughTheGivenDispatchInItsOrder)
{
    // A serial queue that runs its jobs when told, on a thread of its own.
    std::vector<std::function<void()>> queued;
    // Merely stores the job. Nothing runs until the worker thread below goes through the list.
    const platform::concurrency::Dispatch enqueue = [&](std::function<void()> job) { queued.push_back(std::move(job)); };
    std::vector<int> order;
    auto first = runOffThread([&] { order.push_back(1); return 1; }, enqueue);
    auto second = runOffThread([&] { order.push_back(2); }, enqueue);
    // Each call must hand over exactly one job, and must do so before its task is awaited, or the
    // worker would find too few jobs.
    ASSERT_EQ(queued.size(), 2u);
    std::thread worker([&] {
        for (auto& job : queued)
            job();
    });
    // Both jobs are done before either task is awaited, so the tasks must hold their outcome until
    // someone asks. The join also makes it valid to read the order list here.
    worker.join();
    EXPECT_EQ(testsupport::runTask(std::move(first)), 1);
    testsupport::runTask(std::move(second));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
