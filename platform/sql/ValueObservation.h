#pragma once

#include "platform/sql/DatabasePool.h"
#include "platform/sql/ObservationHandle.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform::sql {

enum class ObservationScheduling {
    AsyncMain, // every result is queued to the GUI thread
    Immediate, // the first result is fetched and handed over during start(), which must run on
               // the GUI thread; later ones are queued to the GUI thread
};

namespace detail {
// Queues `call` to the GUI thread's event loop.
void postToMainThread(std::function<void()> call);
DatabaseError asDatabaseError(std::exception_ptr error);

template <typename T>
class ObservationState final : public TransactionObserver, public std::enable_shared_from_this<ObservationState<T>> {
public:
    using Fetch = std::function<T(Database&)>;
    using Equal = std::function<bool(const T&, const T&)>;
    using OnChange = std::function<void(const T&)>;
    using OnError = std::function<void(const DatabaseError&)>;

    ObservationState(std::weak_ptr<DatabasePool> pool, Fetch fetch, Equal equal, OnError onError, OnChange onChange)
        : pool_(std::move(pool))
        , fetch_(std::move(fetch))
        , equal_(std::move(equal))
        , onError_(std::move(onError))
        , onChange_(std::move(onChange))
    {
    }

    void startAsync()
    {
        std::lock_guard lock(mutex_);
        fetching_ = true;
        scheduleFetch();
    }

    void startImmediately()
    {
        {
            std::lock_guard lock(mutex_);
            fetching_ = true;
        }
        auto fetched = fetchOnce();
        if (!fetched) {
            finish();
            return;
        }
        deliver(*fetched);
        std::lock_guard lock(mutex_);
        if (dirty_ && !finished_) {
            dirty_ = false;
            scheduleFetch();
        } else {
            fetching_ = false;
        }
    }

    void cancel() { cancelled_ = true; }

    void databaseDidCommit(const TableSet& changes) override
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || finished_ || !region_.intersects(changes))
            return;
        if (fetching_) {
            // The running fetch may have read before this commit: fetch again once it is done.
            dirty_ = true;
            return;
        }
        fetching_ = true;
        scheduleFetch();
    }

private:
    void scheduleFetch()
    {
        DatabasePool::runInBackground([self = this->shared_from_this()] { self->fetchLoop(); });
    }

    // Fetches, records what was read, and sets finished_ (error posted) on failure.
    std::optional<T> fetchOnce()
    {
        std::exception_ptr error;
        if (auto pool = pool_.lock(); pool && !cancelled_) {
            try {
                TableSet region;
                T value = pool->readRecordingRegion([&](Database& db) { return fetch_(db); }, region);
                std::lock_guard lock(mutex_);
                region_ = std::move(region);
                return value;
            } catch (...) {
                error = std::current_exception();
            }
        }
        std::lock_guard lock(mutex_);
        finished_ = true;
        if (error)
            postError(error);
        return std::nullopt;
    }

    void fetchLoop()
    {
        for (;;) {
            auto fetched = fetchOnce();
            if (!fetched) {
                finish();
                return;
            }
            postValue(std::move(*fetched));
            std::lock_guard lock(mutex_);
            if (!dirty_) {
                fetching_ = false;
                return;
            }
            dirty_ = false;
        }
    }

    void finish()
    {
        std::lock_guard lock(mutex_);
        fetching_ = false;
    }

    void postValue(T value)
    {
        postToMainThread([self = this->shared_from_this(), value = std::move(value)] { self->deliver(value); });
    }

    void postError(std::exception_ptr error)
    {
        postToMainThread([self = this->shared_from_this(), error] {
            if (!self->cancelled_ && self->onError_)
                self->onError_(asDatabaseError(error));
        });
    }

    // GUI thread only.
    void deliver(const T& value)
    {
        if (cancelled_)
            return;
        if (equal_) {
            if (lastDelivered_ && equal_(*lastDelivered_, value))
                return;
            lastDelivered_ = value;
        }
        onChange_(value);
    }

    std::weak_ptr<DatabasePool> pool_;
    Fetch fetch_;
    Equal equal_;
    OnError onError_;
    OnChange onChange_;

    std::mutex mutex_;
    TableSet region_ = TableSet::everything(); // until the first fetch says what it reads
    bool fetching_ = false;
    bool dirty_ = false;
    bool finished_ = false;
    std::atomic<bool> cancelled_{false};
    std::optional<T> lastDelivered_;
};
} // namespace detail

// The observation of a request: its value is fetched on a reader at start, and again after every
// commit that changed a table the last fetch read. Results are delivered in the order they were
// fetched, on the GUI thread. A fetch error is delivered once and ends the observation.
template <typename T>
class ValueObservation {
public:
    using Fetch = std::function<T(Database&)>;
    using OnChange = std::function<void(const T&)>;
    using OnError = std::function<void(const DatabaseError&)>;

    explicit ValueObservation(Fetch fetch) : fetch_(std::move(fetch)) {}

    // Skip a result equal to the last one delivered.
    ValueObservation removeDuplicates() const
    {
        ValueObservation copy = *this;
        copy.equal_ = [](const T& a, const T& b) { return a == b; };
        return copy;
    }

    ObservationHandle start(const std::shared_ptr<DatabasePool>& pool, ObservationScheduling scheduling,
                            OnError onError, OnChange onChange) const
    {
        auto state = std::make_shared<detail::ObservationState<T>>(pool, fetch_, equal_, std::move(onError), std::move(onChange));
        pool->addTransactionObserver(state);
        if (scheduling == ObservationScheduling::Immediate)
            state->startImmediately();
        else
            state->startAsync();
        return ObservationHandle([state] { state->cancel(); });
    }

private:
    Fetch fetch_;
    std::function<bool(const T&, const T&)> equal_;
};

// One observation shared by all its subscribers: it starts with the first subscriber, replays its
// last value to each later one, and stops when the last one goes. GUI thread only.
template <typename T>
class SharedObservation : public std::enable_shared_from_this<SharedObservation<T>> {
public:
    using OnChange = std::function<void(const T&)>;
    using OnError = std::function<void(const DatabaseError&)>;

    static std::shared_ptr<SharedObservation> make(std::shared_ptr<DatabasePool> pool, ValueObservation<T> observation)
    {
        return std::shared_ptr<SharedObservation>(new SharedObservation(std::move(pool), std::move(observation)));
    }

    ObservationHandle subscribe(OnError onError, OnChange onChange)
    {
        const int id = nextId_++;
        subscribers_.emplace(id, Subscriber{std::move(onError), std::move(onChange)});
        if (!upstream_.isActive()) {
            std::weak_ptr<SharedObservation> weak = this->shared_from_this();
            upstream_ = observation_.start(
                pool_, ObservationScheduling::AsyncMain,
                [weak](const DatabaseError& error) {
                    if (auto self = weak.lock())
                        self->broadcastError(error);
                },
                [weak](const T& value) {
                    if (auto self = weak.lock())
                        self->broadcast(value);
                });
        } else if (last_) {
            const T replay = *last_;
            subscribers_.at(id).onChange(replay);
        }
        std::weak_ptr<SharedObservation> weak = this->shared_from_this();
        return ObservationHandle([weak, id] {
            if (auto self = weak.lock())
                self->unsubscribe(id);
        });
    }

    int subscriberCount() const { return int(subscribers_.size()); }

private:
    struct Subscriber {
        OnError onError;
        OnChange onChange;
    };

    SharedObservation(std::shared_ptr<DatabasePool> pool, ValueObservation<T> observation)
        : pool_(std::move(pool))
        , observation_(std::move(observation))
    {
    }

    void broadcast(const T& value)
    {
        last_ = value;
        const auto subscribers = subscribers_; // a callback may unsubscribe
        for (const auto& [id, subscriber] : subscribers) {
            if (subscribers_.count(id))
                subscriber.onChange(value);
        }
    }

    void broadcastError(const DatabaseError& error)
    {
        const auto subscribers = subscribers_;
        for (const auto& [id, subscriber] : subscribers) {
            if (subscribers_.count(id) && subscriber.onError)
                subscriber.onError(error);
        }
        upstream_.cancel();
        last_.reset();
    }

    void unsubscribe(int id)
    {
        subscribers_.erase(id);
        if (subscribers_.empty()) {
            upstream_.cancel();
            last_.reset();
        }
    }

    std::shared_ptr<DatabasePool> pool_;
    ValueObservation<T> observation_;
    ObservationHandle upstream_;
    std::optional<T> last_;
    std::map<int, Subscriber> subscribers_;
    int nextId_ = 0;
};

} // namespace platform::sql
