// The stored forms of dates and maps, and the save of a record row.
#include "platform/sql/DatabasePool.h"
#include "platform/sql/RecordCoding.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace platform::sql;

TEST(RecordCoding, DatesAreUtcTextWithMillisecondsAndTheSqliteFormsReadBack)
{
    const QDateTime inBerlin(QDate(2024, 1, 31), QTime(0, 30, 5, 7), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(RecordCoding::encodeDate(inBerlin), "2024-01-30 23:30:05.007");
    EXPECT_EQ(RecordCoding::decodeDate("2024-01-30 23:30:05.007"), inBerlin.toUTC());

    const struct {
        const char* text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"2024-01-30", QDateTime(QDate(2024, 1, 30), QTime(0, 0), QTimeZone::utc())},
        {"2024-01-30 23:30", QDateTime(QDate(2024, 1, 30), QTime(23, 30), QTimeZone::utc())},
        {"2024-01-30T23:30:05", QDateTime(QDate(2024, 1, 30), QTime(23, 30, 5), QTimeZone::utc())},
        {"2024-01-30 23:30:05.5", QDateTime(QDate(2024, 1, 30), QTime(23, 30, 5, 500), QTimeZone::utc())},
        {"2024-02-30 10:00:00.000", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordCoding::decodeDate(c.text), c.date) << c.text;
}

TEST(RecordCoding, JsonHasSortedKeysAndEscapedSlashesAndMapsMustHoldTexts)
{
    EXPECT_EQ(RecordCoding::encodeStringMap({{"tvg-logo", "http://x/y.png"}, {"group-title", "News"}}),
              R"({"group-title":"News","tvg-logo":"http:\/\/x\/y.png"})");
    EXPECT_EQ(RecordCoding::encodeStringMap({}), "{}");
    EXPECT_EQ(RecordCoding::decodeStringMap(R"({"a":"http:\/\/x"})"), (QMap<QString, QString>{{"a", "http://x"}}));
    EXPECT_THROW(RecordCoding::decodeStringMap(R"({"a":1})"), DatabaseError);
    EXPECT_THROW(RecordCoding::decodeStringMap("[]"), DatabaseError);
    EXPECT_THROW(RecordCoding::decodeJsonObject("not json"), DatabaseError);
}

TEST(RecordCoding, SaveUpdatesTheRowWithItsIdOrInsertsAndSetsTheId)
{
    QTemporaryDir dir;
    auto pool = DatabasePool::open(dir.filePath("c.store"));
    pool->write([](Database& db) {
        db.execute(R"(CREATE TABLE "thing" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "note" TEXT))");
        std::optional<qint64> id;
        EXPECT_TRUE(RecordCoding::save(db, "thing", {{"name", "a"}, {"note", std::optional<QString>{}}}, id));
        ASSERT_EQ(id, 1);
        EXPECT_FALSE(RecordCoding::save(db, "thing", {{"name", "b"}, {"note", "n"}}, id));
        EXPECT_EQ(id, 1);
        std::optional<qint64> gone = 42; // no such row: inserted under its own id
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
        db.fetchOne<bool>("SELECT 1 AS i, NULL AS n, 'x' AS t, 2.5 AS d, '2024-01-30 23:30:05.007' AS day", {}, [](const Row& row) {
            EXPECT_EQ(row.int64(u"i"), 1);
            EXPECT_EQ(row.real(u"i"), 1.0);
            EXPECT_EQ(row.optionalInt64(u"n"), std::nullopt);
            EXPECT_THROW(row.int64(u"n"), DatabaseError);
            EXPECT_THROW(row.int64(u"t"), DatabaseError);
            EXPECT_THROW(row.int64(u"d"), DatabaseError);
            EXPECT_THROW(row.text(u"missing"), DatabaseError);
            EXPECT_THROW(row.date(u"t"), DatabaseError);
            EXPECT_EQ(row.date(u"day").time().msec(), 7);
            const Row tail = row.slice(2, 3);
            EXPECT_EQ(tail.columnCount(), 3);
            EXPECT_FALSE(tail.hasColumn(u"i"));
            EXPECT_EQ(tail.text(u"t"), "x");
            return true;
        });
    });
}
