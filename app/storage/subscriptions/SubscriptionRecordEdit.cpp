/*
 * Updates one column of one stored record straight through the pool, past the view context, so
 * changes pending there are neither written nor lost. An id that matches no row changes nothing
 * and raises no error.
 */
#include "app/storage/subscriptions/SubscriptionRecordEdit.h"

#include "app/storage/subscriptions/Persistence.h"
#include "platform/sql/Database.h"

namespace SubscriptionRecordEdit {

void setTitle(Persistence& store, qint64 recordId, const QString& title)
{
    store.pool()->write([&](platform::sql::Database& db) {
        db.execute(QStringLiteral(R"(UPDATE "subscription" SET "title" = ? WHERE "id" = ?)"), {title, recordId});
    });
}

void setColor(Persistence& store, qint64 recordId, qint32 color)
{
    store.pool()->write([&](platform::sql::Database& db) {
        db.execute(QStringLiteral(R"(UPDATE "subscription" SET "color" = ? WHERE "id" = ?)"), {color, recordId});
    });
}

} // namespace SubscriptionRecordEdit
