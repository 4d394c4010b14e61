#pragma once

#include "platform/time/Scheduler.h"

#include <QPointer>

#include <vector>

namespace testsupport {

// A scheduler whose time moves only when the test advances it: work comes due in the order of
// its deadlines (then of scheduling), also work scheduled by work that ran.
class TestScheduler final : public platform::Scheduler {
public:
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override
    {
        pending_.push_back({now_ + delay, sequence_++, context, std::move(work)});
    }
    void advance(std::chrono::milliseconds by)
    {
        const std::chrono::milliseconds until = now_ + by;
        for (;;) {
            auto next = pending_.end();
            for (auto it = pending_.begin(); it != pending_.end(); ++it)
                if (it->due <= until && (next == pending_.end() || std::pair(it->due, it->sequence) < std::pair(next->due, next->sequence)))
                    next = it;
            if (next == pending_.end())
                break;
            Pending due = std::move(*next);
            pending_.erase(next);
            now_ = due.due;
            if (due.context)
                due.work();
        }
        now_ = until;
    }
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Pending {
        std::chrono::milliseconds due;
        std::size_t sequence;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    std::chrono::milliseconds now_{0};
    std::size_t sequence_ = 0;
    std::vector<Pending> pending_;
};

// Installs a TestScheduler as the process scheduler for the life of the object.
class ScopedTestScheduler {
public:
    ScopedTestScheduler() : scheduler_(std::make_shared<TestScheduler>()) { platform::Scheduler::setCurrent(scheduler_); }
    ~ScopedTestScheduler() { platform::Scheduler::setCurrent(nullptr); }
    TestScheduler* operator->() const { return scheduler_.get(); }

private:
    std::shared_ptr<TestScheduler> scheduler_;
};

} // namespace testsupport
