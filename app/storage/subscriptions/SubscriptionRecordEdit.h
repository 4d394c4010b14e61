#pragma once

#include <QString>

class Persistence;

// Edits of one field of a stored subscription record (the manager's rename, the edit form's
// colour): the record is changed in place, so a stale copy of it is never written back whole.
namespace SubscriptionRecordEdit {
// Throws platform::sql::DatabaseError.
void setTitle(Persistence& store, qint64 recordId, const QString& title);
// Throws platform::sql::DatabaseError.
void setColor(Persistence& store, qint64 recordId, qint32 color);
} // namespace SubscriptionRecordEdit
