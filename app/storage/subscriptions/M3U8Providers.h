#pragma once

#include "app/storage/subscriptions/Persistence.h"
#include "app/storage/subscriptions/Subscription.h"

#include "platform/sql/ObservationHandle.h"

#include <QList>
#include <QObject>

// The published records of the store's second family, one list per kind, in the order they
// were added. GUI thread only.
class M3U8Provider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPerformFetching READ isPerformFetching NOTIFY isPerformFetchingChanged)
public:
    M3U8Provider(Persistence& persistence, M3U8Record::Kind kind, QObject* parent = nullptr);

    const QList<M3U8Record>& records() const { return records_; }
    bool isPerformFetching() const { return isPerformFetching_; }
    // Starts following the store (once); a failure is only logged.
    void performFetch();

signals:
    void recordsChanged();
    void isPerformFetchingChanged();

private:
    void setPerformFetching(bool value);

    Persistence& persistence_;
    M3U8Record::Kind kind_;
    QList<M3U8Record> records_;
    bool isPerformFetching_ = false;
    platform::sql::ObservationHandle observation_;
};

class M3U8ChannelsProvider final : public M3U8Provider {
public:
    explicit M3U8ChannelsProvider(Persistence& persistence, QObject* parent = nullptr)
        : M3U8Provider(persistence, M3U8Record::Kind::channel, parent) {}
    const QList<M3U8Record>& channels() const { return records(); }
};

class M3U8FavoritesProvider final : public M3U8Provider {
public:
    explicit M3U8FavoritesProvider(Persistence& persistence, QObject* parent = nullptr)
        : M3U8Provider(persistence, M3U8Record::Kind::favorite, parent) {}
    const QList<M3U8Record>& favorites() const { return records(); }
};
