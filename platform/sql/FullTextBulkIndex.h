#pragma once

#include "platform/sql/Value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform::sql {

class Database;

// A content table whose full-text table (FTS4, external content) is kept in step by triggers.
struct FullTextIndexedTable {
    QString table;          // the content table; its rowid is the full-text docid
    QString fullTextTable;
    QStringList columns;    // the indexed columns, named alike in both tables
    QString insertTrigger;  // AFTER INSERT on `table`: indexes the new row
    QString deleteTrigger;  // BEFORE DELETE on `table`: takes the row's entry out
};

// A bulk change of the content table: the rows `deleteRows` removes (may be empty; it may also
// write single rows, which its triggers keep in step), then the rows `insertRows` adds. The
// counts are what the caller expects; they only choose the cheaper route.
struct BulkRowChange {
    qint64 deletedRows = 0;
    qint64 insertedRows = 0;
    // When set: a condition on the content table (the text after WHERE, with its arguments) that
    // selects exactly the rows `deleteRows` removes. Their entries then leave the index in one
    // statement before the rows go, and `deleteRows` runs with the delete trigger set aside: it
    // must remove no other row. Through the delete trigger instead, the delete statement
    // keeps a copy of every page it touches for its own rollback, in memory: over 200 MiB when a
    // tenth of a million-row table goes.
    QString deletedRowsCondition;
    std::vector<Value> deletedRowsArguments;
    std::function<void()> deleteRows;
    std::function<void()> insertRows;
    // When set, the rows `insertRows` adds may replace one another through a unique key (a later
    // copy takes an earlier one's place), but no row from before: the delete trigger then stays
    // aside until they are all in and indexed, so the replaced ones, never indexed, are not
    // taken out of the index either.
    bool insertedRowsReplaceOnlyEachOther = false;
};

// Runs a bulk change with the per-row triggers set aside and brings the full-text table in step
// in one statement: one bulk index costs a fraction of a trigger run per row. When the rows that
// stay are few next to the change, the whole index is rebuilt from the content table (cheaper
// still, and it spares the deleted rows their per-row removal); otherwise the deleted rows leave
// before they go (see `deletedRowsCondition`) or through the delete trigger, and only the
// inserted rows are indexed. Each trigger is then made
// again from its own stored text, so the schema after the transaction is the one before.
//
// Must run inside a write transaction that rolls back when this throws (the pool's write does).
// `insertRows` may only add rows with new rowids, above every row already there (AUTOINCREMENT
// or no explicit ids), and must not delete or replace a row it added itself (unless the change
// says so, see `insertedRowsReplaceOnlyEachOther`): the delete trigger would take out entries
// that were never made. Rows from before that it replaces leave the index through the delete
// trigger, as ever.
void writeWithBulkIndex(Database& db, const FullTextIndexedTable& indexed, const BulkRowChange& change);

// Deletes the rows of the content table that `condition` (the text after WHERE) selects, in one
// statement, taking their entries out of the full-text table by the cheaper route above. Returns
// how many rows went. Same transaction rule as writeWithBulkIndex.
qint64 deleteWithBulkIndex(Database& db, const FullTextIndexedTable& indexed, const QString& condition,
                           const std::vector<Value>& arguments);

} // namespace platform::sql
