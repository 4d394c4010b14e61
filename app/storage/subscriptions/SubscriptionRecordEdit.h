#pragma once

#include <QString>

class Persistence;

// Edits of one field of a stored subscription record, for the playlist manager's rename: the
// record is changed in place, so a stale copy of it is never written back whole.
namespace SubscriptionRecordEdit {
// Throws platform::sql::DatabaseError.
void setTitle(Persistence& store, qint64 recordId, const QString& title);
} // namespace SubscriptionRecordEdit
