#include "platform/sql/FullTextBulkIndex.h"

#include "platform/sql/Database.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/RecordCoding.h"

#include <sqlite3.h>

#include <optional>

namespace platform::sql {

namespace {
using RecordCoding::quoted;

// Triggers are dropped and made again within one transaction and the schema is the same
// afterwards, so this runs past the change tracking: it would count as a change of every table
// and wake every observation for nothing.
void executeSchemaStatement(Database& db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(db.handle(), utf8.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError::fromConnection(db.handle(), rc, sql);
}

// A trigger set aside: its text is read first, so that it comes back exactly as it was.
class SetAsideTrigger {
public:
    SetAsideTrigger(Database& db, const QString& name) : db_(db)
    {
        sql_ = db.fetchOne<QString>(QStringLiteral(R"(SELECT "sql" FROM "sqlite_master" WHERE "type" = 'trigger' AND "name" = ?)"), {name},
                                    [](const Row& row) { return row.textAt(0); });
        if (!sql_)
            throw DatabaseError(SQLITE_ERROR, SQLITE_ERROR, QStringLiteral("no trigger %1").arg(name));
        executeSchemaStatement(db, QStringLiteral("DROP TRIGGER %1").arg(quoted(name)));
    }
    void restore() { executeSchemaStatement(db_, *sql_); }

private:
    Database& db_;
    std::optional<QString> sql_;
};

// Per row, measured on SQLite 3.40 with FTS4: the delete trigger costs about 2.7 times a row of
// 'rebuild', indexing inserted rows in one statement about 1.8 times. Rebuilding pays for every
// row that stays, so it wins while those are fewer than 2.7 × deleted + 0.8 × inserted.
bool rebuildIsCheaper(Database& db, const FullTextIndexedTable& indexed, const BulkRowChange& change)
{
    const qint64 limit = (27 * change.deletedRows + 8 * change.insertedRows) / 10;
    // Counting stops at the limit: a large table costs no more than the change.
    const qint64 rowsThatStay =
        db.fetchInt64(QStringLiteral(R"(SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT ?))").arg(quoted(indexed.table)),
                      {change.deletedRows + limit})
            .value_or(0)
        - change.deletedRows;
    return rowsThatStay < limit;
}
} // namespace

void writeWithBulkIndex(Database& db, const FullTextIndexedTable& indexed, const BulkRowChange& change)
{
    const bool rebuild = rebuildIsCheaper(db, indexed, change);

    const bool removesBeforeDeleting = change.deleteRows && !change.deletedRowsCondition.isEmpty();
    std::optional<SetAsideTrigger> deleteTrigger;
    if (rebuild || removesBeforeDeleting || change.insertedRowsReplaceOnlyEachOther)
        deleteTrigger.emplace(db, indexed.deleteTrigger);
    if (!rebuild && removesBeforeDeleting) {
        // The entries go while their rows are still there to be read.
        db.execute(QStringLiteral(R"(DELETE FROM %1 WHERE "docid" IN (SELECT "rowid" FROM %2 WHERE %3))")
                       .arg(quoted(indexed.fullTextTable), quoted(indexed.table), change.deletedRowsCondition),
                   change.deletedRowsArguments);
    }
    if (change.deleteRows)
        change.deleteRows();
    if (!rebuild && deleteTrigger && !change.insertedRowsReplaceOnlyEachOther) {
        // Rows that `insertRows` replaces leave the index through the trigger, as ever.
        deleteTrigger->restore();
        deleteTrigger.reset();
    }
    SetAsideTrigger insertTrigger(db, indexed.insertTrigger);
    // Taken after the deletes, which may also have put rows back under ids of their own.
    const qint64 lastBefore =
        db.fetchInt64(QStringLiteral(R"(SELECT COALESCE(MAX("rowid"), 0) FROM %1)").arg(quoted(indexed.table))).value_or(0);
    if (change.insertRows)
        change.insertRows();

    if (rebuild) {
        db.execute(QStringLiteral(R"(INSERT INTO %1(%1) VALUES ('rebuild'))").arg(quoted(indexed.fullTextTable)));
    } else {
        QStringList columns;
        for (const QString& column : indexed.columns)
            columns << quoted(column);
        const QString columnList = columns.join(QLatin1Char(','));
        db.execute(QStringLiteral(R"(INSERT INTO %1("docid",%2) SELECT "rowid",%2 FROM %3 WHERE "rowid" > ?)")
                       .arg(quoted(indexed.fullTextTable), columnList, quoted(indexed.table)),
                   {lastBefore});
    }
    if (deleteTrigger)
        deleteTrigger->restore();
    insertTrigger.restore();
}

qint64 deleteWithBulkIndex(Database& db, const FullTextIndexedTable& indexed, const QString& condition,
                           const std::vector<Value>& arguments)
{
    const QString rows = QStringLiteral(" FROM %1 WHERE %2").arg(quoted(indexed.table), condition);
    BulkRowChange change;
    change.deletedRows = db.fetchInt64(QStringLiteral("SELECT COUNT(*)") + rows, arguments).value_or(0);
    if (change.deletedRows == 0)
        return 0;
    change.deletedRowsCondition = condition;
    change.deletedRowsArguments = arguments;
    qint64 deleted = 0;
    change.deleteRows = [&] {
        db.execute(QStringLiteral("DELETE") + rows, arguments);
        deleted = db.changes();
    };
    writeWithBulkIndex(db, indexed, change);
    return deleted;
}

} // namespace platform::sql
