// Bulk full-text indexing: the index matches its table after a bulk change, the triggers set
// aside are back with their own text, and a failure leaves everything as it was.
#include "platform/sql/DatabasePool.h"
#include "platform/sql/FullTextBulkIndex.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::sql;

namespace {
// The index keeps no copy of the texts and reads them from "note" through content="note". The
// delete trigger therefore runs BEFORE the row goes, while its old words can still be looked up
// and taken out. ON CONFLICT REPLACE makes an insert with a known key delete the earlier row
// first.
const char* const schema = R"(CREATE TABLE "note" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "key" TEXT NOT NULL UNIQUE ON CONFLICT REPLACE,
                                                   "title" TEXT NOT NULL, "body" TEXT NOT NULL);
CREATE VIRTUAL TABLE "note_ft" USING fts4(content="note", "title", "body");
CREATE TRIGGER "__note_ft_bd" BEFORE DELETE ON "note" BEGIN DELETE FROM "note_ft" WHERE "docid" = old."rowid"; END;
CREATE TRIGGER "__note_ft_ai" AFTER INSERT ON "note" BEGIN
    INSERT INTO "note_ft"("docid", "title", "body") VALUES (new."rowid", new."title", new."body");
END)";

class FullTextBulkIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SQLite fires delete triggers for rows removed by REPLACE only when recursive triggers
        // are on. Without this setting a replaced note would leave its old words in the index.
        Configuration configuration;
        configuration.recursiveTriggers = true;
        pool = DatabasePool::open(dir.filePath("notes.store"), configuration);
        pool->write([](Database& db) { db.execute(schema); });
    }

    static void insertNote(Database& db, const QString& key, const QString& title, const QString& body = QStringLiteral("text"))
    {
        db.execute(R"(INSERT INTO "note" ("key", "title", "body") VALUES (?, ?, ?))", {key, title, body});
    }

    // Lists each schema entry with its SQL, sorted by name so that a trigger dropped and made
    // again compares equal wherever it now stands. The index behind UNIQUE has NULL for its SQL,
    // and without coalesce the whole joined text would be NULL.
    QStringList schemaTexts()
    {
        return pool->read([](Database& db) {
            const auto rows = db.fetchAll<QString>(R"(SELECT "name" || ':' || coalesce("sql", '') FROM "sqlite_master" ORDER BY "name")", {},
                                                   [](const Row& row) { return row.textAt(0); });
            return QStringList(rows.begin(), rows.end());
        });
    }

    // MATCH on the table's own name searches title and body together. The titles come back in
    // docid order, which follows the order of insertion.
    QStringList search(const QString& words)
    {
        return pool->read([&](Database& db) {
            const auto rows = db.fetchAll<QString>(R"(SELECT "title" FROM "note_ft" WHERE "note_ft" MATCH ? ORDER BY "docid")", {words},
                                                   [](const Row& row) { return row.textAt(0); });
            return QStringList(rows.begin(), rows.end());
        });
    }

    // FTS4 takes commands as inserts into the column named after the table, so this check needs a
    // write. It compares the index with "note" and fails if they differ, which surfaces as an
    // exception.
    void checkIndex()
    {
        pool->write([](Database& db) { db.execute(R"(INSERT INTO "note_ft"("note_ft") VALUES ('integrity-check'))"); });
    }

    const FullTextIndexedTable notes{QStringLiteral("note"), QStringLiteral("note_ft"), {QStringLiteral("title"), QStringLiteral("body")},
                                     QStringLiteral("__note_ft_ai"), QStringLiteral("__note_ft_bd")};
    QTemporaryDir dir;
    std::shared_ptr<DatabasePool> pool;
};
} // namespace

namespace {
// Keeps one entry per commit, so a test can count the commits and see which tables each one named.
struct RecordingObserver : TransactionObserver {
    void databaseDidCommit(const TableSet& changedTables) override { commits.push_back(changedTables); }
    std::vector<TableSet> commits;
};
} // namespace

// Every route: with many rows staying only the change is indexed, the deleted rows leaving through
// their trigger or, named by a condition, in one statement; with few, the index is rebuilt.
TEST_F(FullTextBulkIndexTest, KeepsTheIndexExactAndRestoresTheTriggersWhateverRowsStay)
{
    for (const auto& [staying, byCondition] : {std::pair{0, false}, {0, true}, {200, false}, {200, true}}) {
        SCOPED_TRACE(QString("%1 staying, %2").arg(staying).arg(byCondition ? "by condition" : "by trigger").toStdString());
        pool->write([&](Database& db) {
            db.execute(R"(DELETE FROM "note")");
            for (int i = 0; i < staying; ++i)
                insertNote(db, QString("stay%1").arg(i), "Staying", QString("row%1").arg(i));
            // With these three notes the table holds 3 or 203 rows when the bulk change begins,
            // depending on how many stay.
            insertNote(db, "a", "Old alpha");
            insertNote(db, "b", "Old beta");
            insertNote(db, "gone", "Gone gamma");
        });
        const QStringList before = schemaTexts();
        const auto observer = std::make_shared<RecordingObserver>();
        // Added after the rows were set up, so that only the commit of the bulk change is
        // recorded.
        pool->addTransactionObserver(observer);
        pool->write([&](Database& db) {
            BulkRowChange change;
            // The counts are given beside the closures that do the work. The old "a", replaced
            // during the inserts, is not part of deletedRows.
            change.deletedRows = 1;
            change.insertedRows = 2;
            change.deleteRows = [&] { db.execute(R"(DELETE FROM "note" WHERE "key" = 'gone')"); };
            // The condition picks the same row as deleteRows, with the key bound to its
            // placeholder.
            if (byCondition) {
                change.deletedRowsCondition = R"("key" = ?)";
                change.deletedRowsArguments = {QString("gone")};
            }
            change.insertRows = [&] {
                insertNote(db, "c", "New delta", "body words");
                insertNote(db, "a", "New alpha"); // replaces a row from before
            };
            writeWithBulkIndex(db, notes, change);
        });
        EXPECT_EQ(schemaTexts(), before);
        // Triggers set aside and made again are no change of every table.
        ASSERT_EQ(observer->commits.size(), 1u);
        EXPECT_FALSE(observer->commits[0].isEverything());
        EXPECT_TRUE(observer->commits[0].contains("note"));
        EXPECT_NO_THROW(checkIndex());
        EXPECT_EQ(search("alpha"), QStringList{"New alpha"});
        EXPECT_EQ(search("words"), QStringList{"New delta"});
        // Of the three old titles only beta may be found: alpha was replaced and gamma deleted. An
        // entry left behind in the index would show up here.
        EXPECT_EQ(search("old OR gamma"), QStringList{"Old beta"});
        // The bodies run from row0 to row199 when 200 notes stay. A search for row7 matches the
        // whole word only, so row70 is not found and the result is a single note.
        EXPECT_EQ(search("row7").size(), staying > 7 ? 1 : 0);

        // Plain writes now depend on the restored triggers: one has to index epsilon and the other
        // has to remove beta.
        pool->write([](Database& db) {
            insertNote(db, "e", "Triggered epsilon");
            db.execute(R"(DELETE FROM "note" WHERE "key" = 'b')");
        });
        EXPECT_EQ(search("epsilon OR beta"), QStringList{"Triggered epsilon"});
        EXPECT_NO_THROW(checkIndex());
    }
}

TEST_F(FullTextBulkIndexTest, AFailureRollsBackTheRowsAndTheTriggerChanges)
{
    const QStringList before = schemaTexts();
    BulkRowChange failing;
    failing.insertedRows = 2;
    EXPECT_THROW(pool->write([&](Database& db) {
        // The closure is set here because it needs the db of this write. Its first insert
        // succeeds, so the count of 0 below proves a rollback.
        failing.insertRows = [&] {
            insertNote(db, "a", "Lost");
            db.execute(R"(INSERT INTO "note" ("key") VALUES ('x'))"); // NOT NULL
        };
        writeWithBulkIndex(db, notes, failing);
    }), DatabaseError);
    EXPECT_EQ(schemaTexts(), before);
    EXPECT_EQ(pool->read([](Database& db) { return *db.fetchInt64(R"(SELECT count(*) FROM "note")"); }), 0);

    // With a trigger name that does not exist, the call has to fail before it touches any row,
    // which is why ran must stay false.
    FullTextIndexedTable missing = notes;
    missing.insertTrigger = QStringLiteral("__no_such_trigger");
    bool ran = false;
    BulkRowChange change;
    change.insertRows = [&] { ran = true; };
    EXPECT_THROW(pool->write([&](Database& db) { writeWithBulkIndex(db, missing, change); }), DatabaseError);
    EXPECT_FALSE(ran);
}
