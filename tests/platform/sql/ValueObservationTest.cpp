// Observation: a fetch again after a commit that touched what it read, and only then; delivered
// on the GUI thread, in order; shared among subscribers.
#include "platform/sql/ValueObservation.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace platform::sql;

namespace {
class ValueObservationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = DatabasePool::open(dir.filePath("o.store"));
        pool->write([](Database& db) {
            db.execute(R"(CREATE TABLE "watched" ("id" INTEGER PRIMARY KEY, "name" TEXT NOT NULL UNIQUE ON CONFLICT REPLACE);
                          CREATE TABLE "other" ("id" INTEGER PRIMARY KEY, "name" TEXT))");
        });
    }

    ValueObservation<std::vector<QString>> namesObservation()
    {
        return ValueObservation<std::vector<QString>>([this](Database& db) {
            ++fetches;
            return db.fetchAll<QString>(R"(SELECT "name" FROM "watched" ORDER BY "id")", {},
                                        [](const Row& row) { return row.text(u"name"); });
        });
    }

    void insert(const char* table, const QString& name)
    {
        pool->write([&](Database& db) {
            db.execute(QStringLiteral("INSERT INTO \"%1\" (\"name\") VALUES (?)").arg(QLatin1String(table)), {name});
        });
    }

    QTemporaryDir dir;
    std::shared_ptr<DatabasePool> pool;
    std::atomic<int> fetches{0};
    std::vector<std::vector<QString>> delivered;
    std::vector<QThread*> deliveryThreads;

    ValueObservation<std::vector<QString>>::OnChange record()
    {
        return [this](const std::vector<QString>& names) {
            delivered.push_back(names);
            deliveryThreads.push_back(QThread::currentThread());
        };
    }
    bool waitForDeliveries(size_t count) { return QTest::qWaitFor([&] { return delivered.size() >= count; }, 10000); }

    // Waits until an observation of its own, started before the commit, has seen `count` names:
    // the commit has then been handled, and whatever another observation would deliver of it is
    // delivered.
    template <typename Commit>
    bool commitAndWitness(Commit&& commit, size_t count)
    {
        size_t seen = 0;
        auto witness = ValueObservation<size_t>([](Database& db) {
                           return size_t(*db.fetchInt64(R"(SELECT count(*) FROM "watched")"));
                       }).start(pool, ObservationScheduling::Immediate, nullptr, [&](const size_t& names) { seen = names; });
        commit();
        const bool witnessed = QTest::qWaitFor([&] { return seen == count; }, 10000);
        QCoreApplication::processEvents();
        return witnessed;
    }
};
} // namespace

TEST_F(ValueObservationTest, FetchesAtStartAndOnceAfterARelevantCommitButNotAfterAnUnrelatedOne)
{
    auto handle = namesObservation().start(pool, ObservationScheduling::AsyncMain, nullptr, record());
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_TRUE(delivered[0].empty());

    insert("other", "ignored");
    insert("watched", "a");
    ASSERT_TRUE(waitForDeliveries(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches, 2) << "the commit to the unrelated table ran the fetch";
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], std::vector<QString>{"a"});
    for (QThread* thread : deliveryThreads)
        EXPECT_EQ(thread, qApp->thread());
}

TEST_F(ValueObservationTest, ARolledBackWriteDeliversNothingAndAReplaceIsSeen)
{
    auto handle = namesObservation().start(pool, ObservationScheduling::AsyncMain, nullptr, record());
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_THROW(pool->write([](Database& db) {
        db.execute(R"(INSERT INTO "watched" ("name") VALUES ('x'))");
        db.execute("SELECT nope");
    }), DatabaseError);
    insert("watched", "a");
    insert("watched", "b");
    ASSERT_TRUE(waitForDeliveries(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.back() == std::vector<QString>{"a", "b"}; }, 10000));
    insert("watched", "a"); // replaces the first row: a delete the update hook never reports
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.back() == std::vector<QString>{"b", "a"}; }, 10000));
    for (const auto& names : delivered)
        EXPECT_EQ(std::count(names.begin(), names.end(), "x"), 0);
}

TEST_F(ValueObservationTest, ImmediateSchedulingHandsTheFirstValueOverDuringStart)
{
    insert("watched", "a");
    auto handle = namesObservation().start(pool, ObservationScheduling::Immediate, nullptr, record());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], std::vector<QString>{"a"});
    insert("watched", "b");
    ASSERT_TRUE(waitForDeliveries(2));
}

TEST_F(ValueObservationTest, RemoveDuplicatesDropsAnEqualResult)
{
    auto handle = namesObservation().removeDuplicates().start(pool, ObservationScheduling::Immediate, nullptr, record());
    pool->write([](Database& db) { db.execute(R"(UPDATE "watched" SET "name" = "name")"); }); // changes no result
    insert("watched", "a");
    ASSERT_TRUE(waitForDeliveries(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(ValueObservationTest, ACancelledObservationDeliversNothingMore)
{
    auto handle = namesObservation().start(pool, ObservationScheduling::Immediate, nullptr, record());
    handle.cancel();
    ASSERT_TRUE(commitAndWitness([&] { insert("watched", "a"); }, 1));
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(ValueObservationTest, AFetchErrorIsDeliveredOnceAndEndsTheObservation)
{
    int errors = 0;
    bool failNext = false;
    auto handle = ValueObservation<qint64>([&](Database& db) {
                      if (failNext)
                          db.execute("SELECT nope");
                      return *db.fetchInt64(R"(SELECT count(*) FROM "watched")");
                  }).start(pool, ObservationScheduling::Immediate, [&](const DatabaseError&) { ++errors; }, [](const qint64&) {});
    failNext = true;
    insert("watched", "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors == 1; }, 10000));
    ASSERT_TRUE(commitAndWitness([&] { insert("watched", "b"); }, 2));
    EXPECT_EQ(errors, 1);
}

TEST_F(ValueObservationTest, ASharedObservationFetchesOnceForAllAndReplaysToLateSubscribers)
{
    auto shared = SharedObservation<std::vector<QString>>::make(pool, namesObservation());
    std::vector<std::vector<QString>> first, late;
    auto a = shared->subscribe(nullptr, [&](const auto& names) { first.push_back(names); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.empty(); }, 10000));
    auto b = shared->subscribe(nullptr, [&](const auto& names) { late.push_back(names); });
    ASSERT_EQ(late.size(), 1u); // the replay
    insert("watched", "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.size() == 2 && first.size() == 2; }, 10000));
    EXPECT_EQ(fetches, 2);

    a.cancel();
    b.cancel();
    EXPECT_EQ(shared->subscriberCount(), 0);
    ASSERT_TRUE(commitAndWitness([&] { insert("watched", "b"); }, 2));
    EXPECT_EQ(fetches, 2) << "an observation without subscribers still fetched";
}
