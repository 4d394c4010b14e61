#pragma once

#include "app/storage/subscriptions/Persistence.h"
#include "app/storage/subscriptions/Subscription.h"

#include "platform/sql/ObservationHandle.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>

#include <optional>
#include <vector>
#include <stdexcept>

namespace M3U {
struct Playlist;
}
namespace XTC {
struct Credential;
}
namespace STB {
struct Portal;
}

class CKProviderError : public std::runtime_error {
public:
    enum class Kind { recordAlreadyExistInCloudKit };
    explicit CKProviderError(Kind kind = Kind::recordAlreadyExistInCloudKit)
        : std::runtime_error("Record already in CoreData."), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The published list of the user's sources, in the order they were added, with the operations
// that add, find, delete and save them. GUI thread only.
class CKSubscriptionsProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPerformFetching READ isPerformFetching NOTIFY isPerformFetchingChanged)
public:
    // The process's provider over Persistence::shared().
    static CKSubscriptionsProvider& shared();
    explicit CKSubscriptionsProvider(Persistence& persistence, QObject* parent = nullptr);

    const QList<Subscription>& subscriptions() const { return subscriptions_; }
    // False until the first list after a fetch has been published.
    bool hasLoaded() const { return hasLoaded_; }
    bool isPerformFetching() const { return isPerformFetching_; }

    // Starts following the store (once); a failure is only logged.
    void performFetch();
    // Saves pending changes, then fetches again. Throws platform::sql::DatabaseError.
    void save();

    // Each throws CKProviderError when the same source is already there (shared: any device's
    // shared record; device-only: any record of this device), or a database error.
    void addM3U(const QUrl& url, const std::optional<QByteArray>& data, const std::optional<QString>& title,
                std::optional<qint32> color, bool shared);
    // The same with the check and the record's write on the store's threads: what the manager
    // uses, so a picked file's bytes never hold the GUI thread.
    QCoro::Task<> addM3UInBackground(QUrl url, std::optional<QByteArray> data, std::optional<QString> title,
                                     std::optional<qint32> color, bool shared);
    void addXTC(const XTC::Credential& credential, std::optional<qint32> color, bool shared);
    void addSTB(const STB::Portal& portal, std::optional<qint32> color, bool shared);

    // Each removes the records of the same source (shared: every device's shared record;
    // device-only: every record of that device), found and deleted on the store's threads; no
    // match is no error. Throws platform::sql::DatabaseError.
    QCoro::Task<> deleteM3U(QUrl url, bool shared, QUuid deviceIdentifier);
    QCoro::Task<> deleteXTC(XTC::Credential credential, bool shared, QUuid deviceIdentifier);
    QCoro::Task<> deleteSTB(STB::Portal portal, bool shared, QUuid deviceIdentifier);

    // Whether a record and a stored playlist are the same source, on the same side (shared or not).
    static bool matches(const Subscription& subscription, const M3U::Playlist& playlist);

signals:
    void subscriptionsChanged();
    void isPerformFetchingChanged();

private:
    struct Match {
        QString condition;                        // over the source's identifying columns
        std::vector<platform::sql::Value> values;
    };
    static Match m3uMatch(const QUrl& url);
    static Match xtcMatch(const XTC::Credential& credential);
    static Match stbMatch(const STB::Portal& portal);

    struct Query {
        QString sql;
        std::vector<platform::sql::Value> values;
    };
    // `select` over the records of the match on the side the shared flag chooses.
    static Query matching(const Match& match, bool shared, const QUuid& device, const QString& select);

    CKDevice deviceForAdding() const;
    qint64 count(const Match& match, bool shared, const QUuid& device) const;
    QCoro::Task<qint64> countInBackground(const Match& match, bool shared, const QUuid& device) const;
    QCoro::Task<std::vector<qint64>> fetchIdentities(const Match& match, bool shared, const QUuid& device) const;
    static Subscription m3uRecord(const QUrl& url, const std::optional<QString>& title, std::optional<qint32> color,
                                  bool shared);
    // The record with this device's identity and the date.
    static Subscription stamped(Subscription record, const CKDevice& device);
    // Unless the same source is there.
    void add(Subscription record, const Match& match, std::optional<QByteArray> attachment = std::nullopt);
    QCoro::Task<> removeMatching(Match match, bool shared, QUuid device);
    void publish(const QList<Subscription>& list);
    void setPerformFetching(bool value);

    Persistence& persistence_;
    QList<Subscription> subscriptions_;
    bool hasLoaded_ = false;
    bool isPerformFetching_ = false;
    platform::sql::ObservationHandle observation_;
};
