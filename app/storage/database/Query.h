#pragma once

#include "app/storage/database/M3UDatabase.h"
#include "app/storage/database/Queryable.h"
#include "platform/sql/ValueObservation.h"

#include <QObject>

#include <memory>
#include <optional>

// The signals of a Query; a screen connects to them (a template cannot declare signals).
class QueryCore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Announced before the value changes, and when the request changed (the screen should call
    // update() again to pick up its new parameters).
    void valueWillChange();
    void valueChanged();
};

// Observes one request for a screen and republishes each result on the GUI thread: the screen
// calls update() before it shows its content (and whenever its inputs may have changed), reads
// wrappedValue() (absent while loading) and redraws on valueChanged(). Every result is
// published, also one equal to the last. GUI thread only.
//
// The database is the screen's environment: the playlist database unless the screen passes
// another.
template <Queryable Request>
class Query : public QueryCore {
public:
    using Value = typename Request::Value;
    using DatabasePool = platform::sql::DatabasePool;

    explicit Query(Request baseQuery, QObject* parent = nullptr)
        : Query(std::move(baseQuery), M3UDatabase::shared(), parent)
    {
    }
    Query(Request baseQuery, std::shared_ptr<DatabasePool> environment, QObject* parent = nullptr)
        : QueryCore(parent)
        , baseQuery_(std::move(baseQuery))
        , environment_(std::move(environment))
    {
    }

    const std::optional<Value>& wrappedValue() const { return value_; }
    const Request& baseQuery() const { return baseQuery_; }
    bool isObserving() const { return cancellable_.isActive(); }

    // The screen was made again with these parameters; takes effect at the next update().
    void setBaseQuery(Request request) { baseQuery_ = std::move(request); }
    // Another database for this screen; takes effect at the next update().
    void setEnvironment(std::shared_ptr<DatabasePool> environment) { environment_ = std::move(environment); }

    void update()
    {
        if (!environment_)
            qFatal("Attempting to use @Query without any database in the environment");
        setQuery(baseQuery_);
        startTrackingIfNeeded(environment_);
    }

private:
    void setQuery(const Request& request)
    {
        // The first request needs no announcement: nothing is observed yet, and the tracking
        // that follows starts it.
        const bool changed = query_ && !(*query_ == request);
        if (changed) {
            // Later, as a re-evaluation of the screen would: the old value stays until the new
            // request's first result arrives.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    emit valueWillChange();
                    cancellable_.cancel();
                    if (databaseReader_)
                        startTrackingIfNeeded(databaseReader_);
                },
                Qt::QueuedConnection);
        }
        query_ = request;
    }

    void startTrackingIfNeeded(const std::shared_ptr<DatabasePool>& reader)
    {
        if (databaseReader_ != reader) {
            databaseReader_ = reader;
            cancellable_.cancel();
        }
        if (!query_ || cancellable_.isActive())
            return;
        const Request request = *query_;
        // A failing fetch ends the observation silently; the last value stays.
        cancellable_ = platform::sql::ValueObservation<Value>([request](platform::sql::Database& db) { return request.fetch(db); })
                           .start(reader, platform::sql::ObservationScheduling::AsyncMain, nullptr, [this](const Value& value) {
                               emit valueWillChange();
                               value_ = value;
                               emit valueChanged();
                           });
    }

    Request baseQuery_;
    std::shared_ptr<DatabasePool> environment_;
    std::optional<Request> query_;
    std::shared_ptr<DatabasePool> databaseReader_;
    std::optional<Value> value_;
    platform::sql::ObservationHandle cancellable_; // last: it goes first, before what it calls
};
