// A superseded request's result is dropped whatever order the answers come back in.
#include "platform/concurrency/LatestRequest.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QObject>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

using platform::concurrency::LatestRequest;

namespace {

// A receiver that asks for values one after another and shows only the latest one's answer.
class Receiver : public QObject {
public:
    // Lives and ends with the receiver, so a ticket may be asked for its target after both are
    // gone.
    LatestRequest latest;
    QStringList shown;
};

// An answer the test hands over when it chooses.
struct PendingAnswer {
    QPromise<QString> promise;
    // Started at construction, so a future taken from the promise belongs to a running computation
    // when a request begins to wait on it.
    PendingAnswer() { promise.start(); }
    // Call it once. The result has to be added before finish(), because a finished promise takes
    // no more results.
    void answer(const QString& text)
    {
        promise.addResult(text);
        promise.finish();
    }
};

// Both parameters are taken by value, so they live in the coroutine frame while it is suspended.
// The ticket is asked for its target after the wait, not before, because a newer request or the
// receiver's end may come in between.
QCoro::Task<> request(LatestRequest::TargetTicket<Receiver> ticket, QFuture<QString> answer)
{
    const QString text = co_await answer;
    if (Receiver* receiver = ticket.target())
        receiver->shown.append(text);
}

// Waits until the request has run to its end (applied or dropped).
bool finishes(const QCoro::Task<>& task)
{
    // The waiting coroutine resumes through the event loop, so this has to process events rather
    // than block. It gives false after 10 seconds, which is why callers assert on it.
    return QTest::qWaitFor([&] { return task.isReady(); }, 10000);
}

} // namespace

TEST(LatestRequest, OnlyTheLatestAnswerIsAppliedInEitherOrder)
{
    for (const bool newerAnswersFirst : {true, false}) {
        SCOPED_TRACE(newerAnswersFirst ? "newer answers first" : "older answers first");
        Receiver receiver;
        PendingAnswer older, newer;
        QFuture<QString> olderFuture = older.promise.future();
        QFuture<QString> newerFuture = newer.promise.future();
        // Each request runs up to its co_await and stops there, since neither future has an answer
        // yet. The first therefore holds the older ticket and the second the newer before anything
        // is answered.
        auto first = request(receiver.latest.begin(&receiver), olderFuture);
        auto second = request(receiver.latest.begin(&receiver), newerFuture);
        if (newerAnswersFirst) {
            newer.answer(QStringLiteral("newer"));
            // Waiting here, before the other answer is given, is what fixes the order in which the
            // two coroutines resume.
            ASSERT_TRUE(finishes(second));
            older.answer(QStringLiteral("older"));
            ASSERT_TRUE(finishes(first));
        } else {
            older.answer(QStringLiteral("older"));
            ASSERT_TRUE(finishes(first));
            newer.answer(QStringLiteral("newer"));
            ASSERT_TRUE(finishes(second));
        }
        // The list must hold exactly one entry in both passes. When the older answer arrives first
        // it is still dropped, because the newer request had already begun.
        EXPECT_EQ(receiver.shown, QStringList{QStringLiteral("newer")});
    }
}

TEST(LatestRequest, SupersedeDropsWhatIsInFlight)
{
    Receiver receiver;
    PendingAnswer pending;
    QFuture<QString> future = pending.promise.future();
    auto running = request(receiver.latest.begin(&receiver), future);
    // No newer request is begun here: superseding alone must make the running ticket stale before
    // its answer arrives.
    receiver.latest.supersede();
    pending.answer(QStringLiteral("late"));
    ASSERT_TRUE(finishes(running));
    EXPECT_TRUE(receiver.shown.isEmpty());
}

TEST(LatestRequest, AnswerForAReceiverThatIsGoneIsDropped)
{
    auto receiver = std::make_unique<Receiver>();
    PendingAnswer pending;
    QFuture<QString> future = pending.promise.future();
    // The ticket is kept in a variable and copied into the request, so the test can question it
    // after the receiver is gone.
    auto ticket = receiver->latest.begin(receiver.get());
    auto running = request(ticket, future);
    receiver.reset();
    // Checked before the answer is given, so the null target follows from the receiver's
    // destruction and not from the request having finished.
    EXPECT_EQ(ticket.target(), nullptr);
    pending.answer(QStringLiteral("late")); // must not touch the receiver
    ASSERT_TRUE(finishes(running));
}

TEST(LatestRequest, TicketsAreNumberedInOrderAndOutliveTheirSource)
{
    // Declared outside the block so that the ticket survives the LatestRequest that issued it.
    std::optional<LatestRequest::Ticket> kept;
    {
        LatestRequest latest;
        const auto a = latest.begin();
        const auto b = latest.begin();
        EXPECT_LT(a.number(), b.number());
        EXPECT_FALSE(a.isLatest());
        EXPECT_TRUE(b.isLatest());
        EXPECT_TRUE(latest.isLatest(b.number()));
        EXPECT_EQ(latest.latestNumber(), b.number());
        kept = b;
    }
    // This ticket was the latest when it was copied. With its source destroyed, it must answer
    // false rather than repeat its last state.
    EXPECT_FALSE(kept->isLatest());
}

TEST(LatestRequest, TicketsBegunOnManyThreadsLeaveExactlyOneLatest)
{
    LatestRequest latest;
    std::vector<std::optional<LatestRequest::Ticket>> tickets(8);
    std::vector<std::thread> threads;
    // Each thread writes to its own slot, and the vector is not resized while they run, so the
    // captured references stay valid. Each slot ends up with the last of its thread's 1000
    // tickets.
    for (auto& slot : tickets)
        threads.emplace_back([&latest, &slot] {
            for (int i = 0; i < 1000; ++i)
                slot = latest.begin();
        });
    for (auto& thread : threads)
        thread.join();
    // The last ticket begun overall is also the last of its own thread, so it is still in a slot,
    // and the other seven are stale. With 8 times 1000 begins, a final number of 8000 shows that
    // numbering starts at 1 and no increment was lost.
    EXPECT_EQ(std::count_if(tickets.begin(), tickets.end(), [](const auto& t) { return t->isLatest(); }), 1);
    EXPECT_EQ(latest.latestNumber(), 8000u);
}
