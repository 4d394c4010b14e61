// The bounded map: the playlist refresh depends on its order, its bound and its failure rule.
#include "platform/concurrency/ParallelMap.h"
#include "platform/concurrency/TickTock.h"
#include "tests/support/Tasks.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

using namespace platform::concurrency;
using namespace std::chrono_literals;

namespace {
// Shared by the coroutines of one map without any lock, which relies on them taking turns on one
// thread and switching only at co_await.
struct Tracker {
    int running = 0;
    int maxRunning = 0;
    std::vector<int> started;
    std::vector<int> finished;
};
} // namespace

// Results must follow the input order even though the elements of a chunk finish in reverse, and a
// chunk may start only when the one before it is done.
TEST(ParallelMap, KeepsInputOrderAndRunsOneChunkAtATime)
{
    std::vector<int> items(25);
    std::iota(items.begin(), items.end(), 0);
    Tracker t;
    std::vector<int> finishedBeforeEleventhStarted;
    const auto results = testsupport::runTask(parallelMap(items, 10, [&](const int& i) -> QCoro::Task<QString> {
        // Item 10 is the first of the second chunk. The copy taken as it starts must already hold
        // ten finished items, or the chunks overlap.
        if (i == 10)
            finishedBeforeEleventhStarted = t.finished;
        t.started.push_back(i);
        t.maxRunning = std::max(t.maxRunning, ++t.running);
        // Item 0 sleeps 20 ms and item 9 only 2 ms, so results gathered in order of completion
        // would come out reversed.
        auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(2 * (10 - i % 10))); // later elements finish first
        co_await sleeping;
        --t.running;
        t.finished.push_back(i);
        co_return QString::number(i * i);
    }));
    ASSERT_EQ(results.size(), 25u);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(results[i], QString::number(i * i));
    // The 25 items run as chunks of 10, 10 and 5. A peak of exactly 10 shows both that the bound
    // holds and that a chunk really runs side by side.
    EXPECT_EQ(t.maxRunning, 10);
    EXPECT_EQ(finishedBeforeEleventhStarted.size(), 10u);
    EXPECT_EQ(t.finished.front(), 9); // the chunk did finish in reverse
}

TEST(ParallelMap, EmptyInputAndOversizedChunk)
{
    int calls = 0;
    const auto none = testsupport::runTask(parallelMap(std::vector<int>{}, 10, [&](const int& i) -> QCoro::Task<int> {
        ++calls;
        co_return i;
    }));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(calls, 0);

    Tracker t;
    // A chunk size above the item count means one chunk with all three running together. A QList
    // goes in here, and the results still come back as a std::vector.
    const auto all = testsupport::runTask(parallelMap(QList<int>{1, 2, 3}, 50, [&](const int& i) -> QCoro::Task<int> {
        t.maxRunning = std::max(t.maxRunning, ++t.running);
        auto sleeping = QCoro::sleepFor(1ms);
        co_await sleeping;
        --t.running;
        co_return -i;
    }));
    EXPECT_EQ(all, (std::vector<int>{-1, -2, -3}));
    EXPECT_EQ(t.maxRunning, 3);
}

TEST(ParallelMap, FirstFailureInTimeWinsAndStopsLaterChunks)
{
    std::vector<int> items(15);
    std::iota(items.begin(), items.end(), 0);
    std::vector<int> started;
    std::vector<int> sawCancellation;
    // The callable may take a cancellation token as a second argument; the tests above pass
    // callables without one.
    auto task = parallelMap(items, 10, [&](const int& i, const CancellationToken& cancel) -> QCoro::Task<int> {
        started.push_back(i);
        // Item 7 fails after 1 ms and item 2 after 20 ms, while the others wake at 10 ms. The
        // earliest failure is therefore not the one with the lowest index.
        auto sleeping = QCoro::sleepFor(i == 7 ? 1ms : i == 2 ? 20ms : 10ms);
        co_await sleeping;
        if (i == 7)
            throw std::runtime_error("seven");
        if (i == 2)
            throw std::runtime_error("two");
        if (cancel.isCancelled())
            sawCancellation.push_back(i);
        co_return i;
    });
    try {
        testsupport::runTask(std::move(task));
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "seven");
    }
    EXPECT_EQ(started.size(), 10u); // the second chunk never started
    // Ten started and two threw. The other eight woke after item 7 failed and saw the token
    // cancelled, so the map lets a failed chunk run to its end before it rethrows.
    EXPECT_EQ(sawCancellation.size(), 8u);
}

TEST(TickTock, FormsTheElapsedTextOnlyWhileRunning)
{
    TickTock stopwatch;
    EXPECT_EQ(stopwatch.tock(), std::nullopt);
    stopwatch.tick();
    const auto text = stopwatch.tock();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith("Took ") && text->endsWith(" seconds"));
    // The tock above ended the run, so another one needs a new tick first.
    EXPECT_EQ(stopwatch.tock(), std::nullopt);
    EXPECT_EQ(TickTock::tookText(2.0), "Took 2.0 seconds");
    EXPECT_EQ(TickTock::tookText(0.1), "Took 0.1 seconds");
    // The text uses the fewest digits that give the same double back, while a whole number keeps
    // its .0.
    EXPECT_EQ(TickTock::tookText(1.0 / 3), "Took 0.3333333333333333 seconds");
}
