#pragma once

#include <QPointer>
#include <QtGlobal>

#include <atomic>
#include <memory>

namespace platform::concurrency {

// "The latest request wins" for one kind of request (an image, a search, a page, a channel):
// beginning a request supersedes every earlier one, and the result of a superseded request is
// dropped, never applied. Asynchronous work keeps its ticket and asks it before applying:
//
//     auto ticket = latest_.begin(this);      // a member LatestRequest of a QObject
//     QImage image = co_await loading;
//     if (auto* view = ticket.target())       // null: the view is gone or asked for another one
//         view->show(image);
//
// Tickets may be asked on any thread, and after the LatestRequest itself is gone (they are then
// superseded), so work that outlives its owner is safe to finish.
class LatestRequest {
    struct State {
        std::atomic<quint64> latest{0};
    };

public:
    // One request's claim: its number, and whether no newer request has begun since.
    class Ticket {
    public:
        bool isLatest() const { return state_->latest.load(std::memory_order_acquire) == number_; }
        quint64 number() const { return number_; }

    private:
        friend class LatestRequest;
        Ticket(std::shared_ptr<const State> state, quint64 number) : state_(std::move(state)), number_(number) {}
        std::shared_ptr<const State> state_;
        quint64 number_;
    };

    // A ticket that also watches the object its result goes to.
    template <typename Target>
    class TargetTicket {
    public:
        // The object while it lives and the request is the latest; null when the result is to
        // be dropped.
        Target* target() const { return ticket_.isLatest() ? target_.data() : nullptr; }
        quint64 number() const { return ticket_.number(); }

    private:
        friend class LatestRequest;
        TargetTicket(Ticket ticket, Target* target) : ticket_(std::move(ticket)), target_(target) {}
        Ticket ticket_;
        QPointer<Target> target_;
    };

    LatestRequest() = default;
    ~LatestRequest() { supersede(); }
    LatestRequest(const LatestRequest&) = delete;
    LatestRequest& operator=(const LatestRequest&) = delete;

    // A new request, now the latest.
    Ticket begin() { return Ticket(state_, state_->latest.fetch_add(1, std::memory_order_acq_rel) + 1); }
    template <typename Target>
    TargetTicket<Target> begin(Target* target)
    {
        return TargetTicket<Target>(begin(), target);
    }

    // Drops every request in flight without beginning another (the owner changed its mind, or
    // took a result that needs no waiting).
    void supersede() { state_->latest.fetch_add(1, std::memory_order_acq_rel); }

    // For numbers carried where a ticket cannot go (an engine reply's user data).
    bool isLatest(quint64 number) const { return state_->latest.load(std::memory_order_acquire) == number; }
    quint64 latestNumber() const { return state_->latest.load(std::memory_order_acquire); }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace platform::concurrency
