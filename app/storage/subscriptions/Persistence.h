#pragma once

#include "app/storage/subscriptions/Subscription.h"

#include "platform/sql/DatabasePool.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The subscription store ("coredata.store" in the group's "iCloud" folder), an SQLite file in
// place of the phone's synchronised object store. Syncing with the user's other devices is a
// seam without a backend, so the shared/device-only rules still hold on this machine.
//
// Changes go through the view context: inserted and deleted records wait there until save()
// writes them in one transaction. The view context belongs to the GUI thread.
class ViewContext {
public:
    struct NewSubscription {
        Subscription record;
        std::optional<QByteArray> attachment;
    };

    explicit ViewContext(std::shared_ptr<platform::sql::DatabasePool> pool) : pool_(std::move(pool)) {}

    // An M3U record of a local file keeps the file's bytes beside it.
    void insert(Subscription subscription, std::optional<QByteArray> attachment = std::nullopt)
    {
        inserted_.push_back({std::move(subscription), std::move(attachment)});
    }
    void insert(M3U8Record record) { insertedM3U8_.push_back(std::move(record)); }
    void remove(const Subscription& subscription);
    void remove(qint64 subscriptionId) { deleted_.push_back(subscriptionId); }
    bool hasChanges() const { return !inserted_.empty() || !insertedM3U8_.empty() || !deleted_.empty(); }
    // Writes the pending changes; a failure throws platform::sql::DatabaseError and keeps them.
    void save();
    // The same on the store's writer thread, resuming once written, so the calling thread never
    // waits on a large record (a picked file's bytes, written or deleted). The changes leave the
    // context at once and are freed on that thread; a failure throws and drops them.
    QCoro::Task<> saveInBackground();
    // Forgets the pending changes.
    void reset();

private:
    std::shared_ptr<platform::sql::DatabasePool> pool_;
    std::vector<NewSubscription> inserted_;
    std::vector<M3U8Record> insertedM3U8_;
    std::vector<qint64> deleted_;
};

class Persistence {
public:
    // The process's store, opened on first use.
    static Persistence& shared();
    // Opens (creating and migrating) the store file; a damaged file is moved aside.
    explicit Persistence(const QString& path);
    // A store of its own that lives in memory as long as the returned object and never writes a
    // file: for previews and tests. Throws platform::sql::DatabaseError.
    static std::unique_ptr<Persistence> inMemory();

    const std::shared_ptr<platform::sql::DatabasePool>& pool() const { return pool_; }
    ViewContext& viewContext() { return viewContext_; }

    // The bytes kept for a local file's record (nothing when it has none), read on one of the
    // store's readers. Throws platform::sql::DatabaseError.
    QCoro::Task<std::optional<QByteArray>> attachment(qint64 subscriptionId) const;

    // Column lists of the two record families, for the providers' requests; the subscription
    // columns need "attachment" joined on its "subscription" and leave out its bytes.
    static const QString subscriptionColumns;
    static Subscription decodeSubscription(const platform::sql::Row& row);
    static M3U8Record decodeM3U8(const platform::sql::Row& row);

private:
    explicit Persistence(std::shared_ptr<platform::sql::DatabasePool> pool);

    std::shared_ptr<platform::sql::DatabasePool> pool_;
    ViewContext viewContext_;
};
