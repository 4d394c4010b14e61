#pragma once

#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/subscriptions/Persistence.h"
#include "platform/sql/DatabasePool.h"

#include <QTest>

#include <gtest/gtest.h>

namespace storagetest {

// The user's sources as the store holds them now, in the provider's order.
inline QList<Subscription> storedSubscriptions(Persistence& persistence)
{
    return persistence.pool()->read([](platform::sql::Database& db) {
        const auto rows = db.fetchAll<Subscription>(
            QStringLiteral(R"(SELECT %1 FROM "subscription" LEFT JOIN "attachment" ON "attachment"."subscription" = "subscription"."id")"
                           R"( ORDER BY "dateAdded", "subscription"."id")")
                .arg(Persistence::subscriptionColumns),
            {}, &Persistence::decodeSubscription);
        return QList<Subscription>(rows.begin(), rows.end());
    });
}

// Waits until the provider has published what the store holds: the last write has reached it
// and everyone who follows it.
inline void waitUntilPublished(const CKSubscriptionsProvider& provider, Persistence& persistence)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return provider.hasLoaded() && provider.subscriptions() == storedSubscriptions(persistence); }, 10000))
        << "the provider never published the stored list";
}

} // namespace storagetest
