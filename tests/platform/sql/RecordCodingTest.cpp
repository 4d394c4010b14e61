// The save of a record row and the strict row readers.
#include "platform/sql/DatabasePool.h"
#include "platform/sql/RecordCoding.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::sql;

TEST(RecordCoding, SaveUpdatesTheRowWithItsIdOrInsertsAndSetsTheId)
{
    QTemporaryDir dir;
    auto pool = DatabasePool::open(dir.filePath("c.store"));
    pool->write([](Database& db) {
        db.execute(R"(CREATE TABLE "thing" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "note" TEXT))");
        // An empty id makes save insert the row and store the new id here, which is 1 in a new
        // table. The result is true for an insert and false for an update.
        std::optional<qint64> id;
        EXPECT_TRUE(RecordCoding::save(db, "thing", {{"name", "a"}, {"note", std::optional<QString>{}}}, id));
        ASSERT_EQ(id, 1);
        EXPECT_FALSE(RecordCoding::save(db, "thing", {{"name", "b"}, {"note", "n"}}, id));
        EXPECT_EQ(id, 1);
        std::optional<qint64> gone = 42; // no such row: inserted under its own id
        // A null QString is stored as empty text, whereas an empty optional is stored as NULL. The
        // row therefore reads back as "c:" and not "c:NULL".
        EXPECT_TRUE(RecordCoding::save(db, "thing", {{"name", "c"}, {"note", QString()}}, gone));
        EXPECT_EQ(gone, 42);
        const auto rows = db.fetchAll<QString>(R"(SELECT * FROM "thing" ORDER BY "id")", {}, [](const Row& row) {
            return row.text(u"name") + ":" + row.optionalText(u"note").value_or("NULL");
        });
        EXPECT_EQ(rows, (std::vector<QString>{"b:n", "c:"}));
    });
}

TEST(RecordCoding, StrictRowReadersRejectMissingNullAndMistypedColumns)
{
    QTemporaryDir dir;
    auto pool = DatabasePool::open(dir.filePath("r.store"));
    pool->read([](Database& db) {
        // One row offers an integer, a NULL, a plain text, a fraction and a date, so each reader
        // can be tried on a fitting and an unfitting column.
        db.fetchOne<bool>("SELECT 1 AS i, NULL AS n, 'x' AS t, 2.5 AS d, '2024-01-30 23:30:05.007' AS day", {}, [](const Row& row) {
            EXPECT_EQ(row.int64(u"i"), 1);
            // An integer may be read as a real, but the reverse is refused below for 2.5, which
            // has no exact integer value.
            EXPECT_EQ(row.real(u"i"), 1.0);
            EXPECT_EQ(row.optionalInt64(u"n"), std::nullopt);
            EXPECT_THROW(row.int64(u"n"), DatabaseError);
            EXPECT_THROW(row.int64(u"t"), DatabaseError);
            EXPECT_THROW(row.int64(u"d"), DatabaseError);
            EXPECT_THROW(row.text(u"missing"), DatabaseError);
            EXPECT_THROW(row.date(u"t"), DatabaseError);
            EXPECT_EQ(row.date(u"day").time().msec(), 7);
            // The slice starts at index 2 and spans three columns: t, d and day. Names before it,
            // such as i, can no longer be found.
            const Row tail = row.slice(2, 3);
            EXPECT_EQ(tail.columnCount(), 3);
            EXPECT_FALSE(tail.hasColumn(u"i"));
            EXPECT_EQ(tail.text(u"t"), "x");
            return true;
        });
    });
}
