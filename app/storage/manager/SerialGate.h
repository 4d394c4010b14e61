#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <deque>
#include <memory>

// Lets coroutines of one thread take turns: enter() resumes the caller once every earlier
// holder has left, in the order they asked. Not thread-safe: the GUI thread only.
//
//     co_await gate.enter();
//     SerialGate::Turn turn(gate); // leaves on every exit path
class SerialGate {
public:
    QCoro::Task<> enter()
    {
        if (!busy_) {
            busy_ = true;
            co_return;
        }
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> future = promise->future();
        waiting_.push_back(std::move(promise));
        co_await future; // busy_ stays true: the turn is handed over directly
    }

    void leave()
    {
        if (waiting_.empty()) {
            busy_ = false;
            return;
        }
        auto next = std::move(waiting_.front());
        waiting_.pop_front();
        next->finish();
    }

    bool isBusy() const { return busy_; }

    class Turn {
    public:
        explicit Turn(SerialGate& gate) : gate_(&gate) {}
        ~Turn() { gate_->leave(); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        SerialGate* gate_;
    };

private:
    bool busy_ = false;
    std::deque<std::shared_ptr<QPromise<void>>> waiting_;
};
