#include "app/guide/database/EPGChannelRequest.h"
#include "app/guide/database/EPGChannelsRequest.h"
#include "app/guide/database/EPGDatabase.h"
#include "app/guide/database/EPGPlayingProgramRequest.h"
#include "app/guide/records/EPGProgram.h"
#include "app/guide/records/EPGTVG.h"
#include "app/guide/refresh/GuideWriter.h"

#include "platform/sql/Database.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/Migrator.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestClock.h"

#include <QFileInfo>
#include <QTimeZone>

#include <iterator>
#include <ranges>

#include <gtest/gtest.h>

using platform::sql::Database;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

EPG::ProgramInfo programme(const QString& channel, const QDateTime& start, const QDateTime& stop, const QString& title = "T")
{
    return EPG::ProgramInfo{std::nullopt, std::nullopt, channel, title, "desc " + title, start, stop};
}

class EPGDatabaseTest : public testsupport::TempHomeTest {
protected:
    qint64 count(const QString& sql)
    {
        return pool->read([&](Database& db) { return db.fetchInt64(sql).value_or(-1); });
    }

    // A guide with channels and programmes, written as a refresh writes them.
    EPG::Guide writeGuide(std::vector<EPG::Channel> channels, std::vector<EPG::ProgramInfo> programs,
                          EPG::Guide guide = {}, std::optional<EPG::ProgramDetail> detail = std::nullopt)
    {
        EPG::GuideBatch batch;
        batch.channels = std::move(channels);
        for (auto& program : programs)
            batch.programs.emplace_back(std::move(program), detail);
        pool->write([&](Database& db) { EPG::GuideWriter::write(db, guide, batch); });
        return guide;
    }

    // Every trigger's text, in name order.
    QString triggerSQL()
    {
        return pool->read([](Database& db) {
            return db.fetchOne<QString>(R"(SELECT group_concat("sql", char(10)) FROM (SELECT "sql" FROM sqlite_master WHERE type = 'trigger' ORDER BY "name"))",
                                        {}, [](const platform::sql::Row& row) { return row.textAt(0); })
                .value_or(QString());
        });
    }

    EPG::TVG saveSource(EPG::TVG tvg)
    {
        pool->write([&](Database& db) { tvg.save(db); });
        return tvg;
    }

    testsupport::ScopedTestClock clock;
    std::shared_ptr<platform::sql::DatabasePool> pool = EPG::openEPGDatabase();
};

TEST_F(EPGDatabaseTest, SchemaHasItsTablesTriggersAndBothMigrations)
{
    pool->read([](Database& db) {
        EXPECT_EQ(platform::sql::Migrator::appliedMigrations(db), (QStringList{"v1", "v2"}));
        for (const char* table : {"TVG", "guide", "channel", "programInfo", "programDetail", "channel_ft", "programInfo_ft"})
            EXPECT_TRUE(db.tableExists(QString::fromLatin1(table))) << table;
        EXPECT_EQ(db.fetchInt64(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE '\\_\\_%' ESCAPE '\\'")), 8);
        return 0;
    });
    EXPECT_TRUE(QFileInfo::exists(QDir(home.dataHome()).filePath("mirelo/Brenn Library.brennlibrary/EPG/database.store")));
}

TEST_F(EPGDatabaseTest, ReplacedRowsKeepTheFullTextTablesInStepAndCascadeDetails)
{
    EPG::ProgramDetail detail;
    detail.categories = {"News"};
    detail.video = QMap<QString, QString>{};
    detail.audio = QMap<QString, QString>{};
    EPG::Guide guide = writeGuide({{std::nullopt, std::nullopt, "c1", "Old Name", std::nullopt}},
                                  {programme("c1", utc(2026, 12, 15, 20), utc(2026, 12, 15, 21), "Alpha")}, {}, detail);
    const qint64 firstChannelId = count(R"(SELECT "id" FROM "channel")");
    writeGuide({{std::nullopt, std::nullopt, "c1", "New Name", std::nullopt}},
               {programme("c1", utc(2026, 12, 15, 20), utc(2026, 12, 15, 21), "Beta"),
                programme("c1", utc(2026, 12, 15, 20), utc(2026, 12, 15, 22), "Gamma")},
               guide, detail);

    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "channel")"), 1);
    EXPECT_NE(count(R"(SELECT "id" FROM "channel")"), firstChannelId) << "a replaced row gets a new id";
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), 2) << "title-only change replaces, stop change adds";
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programDetail")"), 2) << "the replaced programme's detail went with it";
    pool->read([](Database& db) {
        EXPECT_TRUE(EPG::Channel::fetchAllMatching(db, "Old").empty());
        EXPECT_EQ(EPG::Channel::fetchAllMatching(db, "New").size(), 1u);
        EXPECT_TRUE(EPG::ProgramInfo::fetchAllMatching(db, "Alpha").empty());
        EXPECT_EQ(EPG::ProgramInfo::fetchAllMatching(db, "Beta").size(), 1u);
        return 0;
    });

    pool->write([](Database& db) { db.execute(R"(DELETE FROM "programInfo" WHERE "title" = 'Beta')"); });
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programDetail")"), 1);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo_ft" WHERE "programInfo_ft" MATCH 'Beta')"), 0);
}

TEST_F(EPGDatabaseTest, ADuplicateWithinOneBatchKeepsTheLastAndTheIndexInStep)
{
    // The same programmes as one batch, and as two batches encoded on their own and written
    // together, as a writer behind its parser takes them: the later duplicate wins either way,
    // and each detail stays with its own programme.
    const auto withDetail = [](const QString& category) {
        EPG::ProgramDetail detail;
        detail.categories = {category};
        return std::optional(detail);
    };
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "joined batches" : "one batch");
        pool->write([](Database& db) { db.execute(R"(DELETE FROM "programInfo")"); });
        EPG::GuideBatch batch;
        batch.programs.emplace_back(programme("c1", utc(2026, 12, 15, 20), utc(2026, 12, 15, 21), "First"), withDetail("First"));
        batch.programs.emplace_back(programme("c1", utc(2026, 12, 15, 21), utc(2026, 12, 15, 22), "Other"), std::nullopt);
        EPG::GuideBatch later;
        later.programs.emplace_back(programme("c2", utc(2026, 12, 15, 20), utc(2026, 12, 15, 21), "Elsewhere"), withDetail("Elsewhere"));
        later.programs.emplace_back(programme("c1", utc(2026, 12, 15, 20), utc(2026, 12, 15, 21), "Second"), withDetail("Second"));
        std::vector<EPG::GuideBatch> batches;
        if (joined) {
            batch.encode();
            later.encode();
            batches.push_back(std::move(batch));
            batches.push_back(std::move(later));
        } else {
            std::move(later.programs.begin(), later.programs.end(), std::back_inserter(batch.programs));
            batches.push_back(std::move(batch));
        }
        EPG::Guide guide;
        pool->write([&](Database& db) { EPG::GuideWriter::write(db, guide, batches); });
        const auto& first = batches.front().programs.front();
        EXPECT_FALSE(first.first.id) << "a replaced programme is not written";
        EXPECT_FALSE(first.second->id);
        for (const auto& written : batches.back().programs | std::views::drop(joined ? 0 : 2)) {
            EXPECT_EQ(count(QStringLiteral(R"(SELECT COUNT(*) FROM "programDetail" WHERE "id" = %1 AND "programInfoId" = %2
                                              AND "categories" = json_array('%3'))")
                                .arg(*written.second->id)
                                .arg(*written.first.id)
                                .arg(written.first.title)),
                      1);
        }
        writeGuide({}, {programme("c1", utc(2026, 12, 15, 21), utc(2026, 12, 15, 22), "Third")}, guide);

        EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), 3);
        EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programDetail")"), 2);
        EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo_ft_docsize")"), 3);
        pool->read([](Database& db) {
            EXPECT_TRUE(EPG::ProgramInfo::fetchAllMatching(db, "First OR Other").empty());
            EXPECT_EQ(EPG::ProgramInfo::fetchAllMatching(db, "Second OR Third OR Elsewhere").size(), 3u);
            EXPECT_EQ(db.fetchInt64(R"(SELECT COUNT(*) FROM sqlite_master WHERE name = '__programInfo_ft_ai')"), 1);
            return 0;
        });
        pool->write([](Database& db) { db.execute(R"(INSERT INTO "programInfo_ft"("programInfo_ft") VALUES('integrity-check'))"); });
    }
}

TEST_F(EPGDatabaseTest, EveryProgrammeOfALargeBatchGetsItsOwnIdAndDetail)
{
    // Replaced from an earlier batch: its row and detail go, the new one gets a fresh id.
    EPG::Guide guide = writeGuide({}, {programme("c0", utc(2026, 12, 15, 0), utc(2026, 12, 15, 0, 10), "Old")});
    EPG::GuideBatch batch;
    for (int i = 0; i < 250; ++i) {
        const QString title = "Show" + QString::number(i);
        std::optional<EPG::ProgramDetail> detail;
        if (i % 3 == 0 || i == 99 || i == 100 || i == 249) {
            detail.emplace();
            detail->categories = {title};
        }
        batch.programs.emplace_back(programme("c" + QString::number(i % 7), utc(2026, 12, 15, 0).addSecs(i * 600),
                                              utc(2026, 12, 15, 0).addSecs(i * 600 + 600), title),
                                    detail);
    }
    pool->write([&](Database& db) { EPG::GuideWriter::write(db, guide, batch); });

    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), 250);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programDetail")"), 85);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programDetail" JOIN "programInfo" ON "programInfo"."id" = "programInfoId"
                       WHERE "categories" <> json_array("title"))"), 0) << "each detail belongs to its own programme";
    pool->read([&](Database& db) {
        for (const auto& [info, detail] : batch.programs) {
            const auto stored = db.fetchOne<QString>(R"(SELECT "title" FROM "programInfo" WHERE "id" = ?)", {*info.id},
                                                     [](const platform::sql::Row& row) { return row.textAt(0); });
            EXPECT_EQ(stored, info.title);
            if (detail) {
                EXPECT_EQ(detail->programInfoId, info.id);
            }
        }
        EXPECT_TRUE(EPG::ProgramInfo::fetchAllMatching(db, "Old").empty());
        EXPECT_EQ(EPG::ProgramInfo::fetchAllMatching(db, "Show100").size(), 1u);
        return 0;
    });
    pool->write([](Database& db) { db.execute(R"(INSERT INTO "programInfo_ft"("programInfo_ft") VALUES('integrity-check'))"); });
}

TEST_F(EPGDatabaseTest, RewritingTheSameGuideLeavesRowsFullTextAndFileFlat)
{
    std::vector<EPG::ProgramInfo> programs;
    for (int i = 0; i < 300; ++i)
        programs.push_back(programme("c" + QString::number(i % 10), utc(2026, 12, 15, 0).addSecs(i * 600),
                                     utc(2026, 12, 15, 0).addSecs(i * 600 + 600), "Show " + QString::number(i)));
    EPG::Guide guide;
    qint64 sizeAfterSecond = 0;
    for (int round = 0; round < 3; ++round) {
        guide = writeGuide({{std::nullopt, std::nullopt, "c1", "One", std::nullopt}}, programs, guide);
        pool->writeWithoutTransaction([](Database& db) { db.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
        EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), 300);
        EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo_ft_docsize")"), 300);
        EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "channel_ft_docsize")"), 1);
        const qint64 size = count("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()")
            - count("SELECT freelist_count * page_size FROM pragma_freelist_count(), pragma_page_size()");
        if (round == 1)
            sizeAfterSecond = size;
        if (round == 2) {
            EXPECT_LE(size, sizeAfterSecond + 8192);
        }
    }
}

TEST_F(EPGDatabaseTest, ExpiryCutsAtTheLocalDayTwoDaysBackInEachTimeZone)
{
    struct Case {
        const char* name;
        QDateTime now;
        QTimeZone zone;
        int deleted;
    };
    const Case cases[] = {
        // 15 Dec local: cut-off text 2026-12-13; the 12 Dec 23:00 start goes, 13 Dec 00:30 stays.
        {"UTC", utc(2026, 12, 15, 10), QTimeZone::utc(), 1},
        // 11:00 UTC is already 16 Dec at UTC+14: cut-off 2026-12-14, so 13 Dec 00:30 goes too.
        {"UTC+14", utc(2026, 12, 15, 11), QTimeZone(14 * 3600), 2},
        // Oldest programme yesterday: nothing to delete.
        {"nothing old", utc(2026, 12, 14, 1), QTimeZone::utc(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pool->write([](Database& db) { db.execute(R"(DELETE FROM "programInfo")"); });
        writeGuide({}, {programme("c", utc(2026, 12, 12, 23), utc(2026, 12, 13, 0)),
                        programme("c", utc(2026, 12, 13, 0, 30), utc(2026, 12, 13, 1)),
                        programme("c", utc(2026, 12, 15, 8), utc(2026, 12, 15, 9))});
        clock->set(c.now);
        clock->setTimeZone(c.zone);
        const QString triggersBefore = triggerSQL();
        EXPECT_EQ(EPGDatabase(pool).deleteExpired(2), c.deleted);
        EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo_ft_docsize")"), 3 - c.deleted);
        EXPECT_EQ(triggerSQL(), triggersBefore);
        pool->write([](Database& db) { db.execute(R"(INSERT INTO "programInfo_ft"("programInfo_ft") VALUES('integrity-check'))"); });
    }
}

TEST_F(EPGDatabaseTest, PlayStateAndOnNowReadsAtTheBoundaries)
{
    const EPG::ProgramInfo show = programme("c1", utc(2026, 12, 13, 20), utc(2026, 12, 13, 21));
    struct Case { QDateTime now; EPG::ProgramInfo::State state; };
    const Case cases[] = {
        {utc(2026, 12, 13, 19, 59, 59), EPG::ProgramInfo::State::notPlayYet},
        {utc(2026, 12, 13, 20), EPG::ProgramInfo::State::playing},
        {utc(2026, 12, 13, 20, 59, 59), EPG::ProgramInfo::State::playing},
        {utc(2026, 12, 13, 21), EPG::ProgramInfo::State::notPlayYet},
        {utc(2026, 12, 13, 21, 0, 1), EPG::ProgramInfo::State::played},
    };
    for (const QTimeZone& zone : {QTimeZone::utc(), QTimeZone(-5 * 3600)}) {
        clock->setTimeZone(zone);
        for (const Case& c : cases) {
            clock->set(c.now);
            EXPECT_EQ(show.state(), c.state) << c.now.toString(Qt::ISODate).toStdString();
        }
    }
    const EPG::ProgramInfo inverted = programme("c1", utc(2026, 12, 13, 22), utc(2026, 12, 13, 21));
    clock->set(utc(2026, 12, 13, 21, 30));
    EXPECT_EQ(inverted.state(), EPG::ProgramInfo::State::played);
    EXPECT_EQ(inverted.duration(), 0.0);
    clock->setTimeZone(QTimeZone(3600));
    EXPECT_EQ(show.playseekQueryItem().second, "20261213210000-20261213220000");

    const EPG::Guide guide = writeGuide({{std::nullopt, std::nullopt, "c1", "One", std::nullopt}},
                                        {show, programme("c1", utc(2026, 12, 13, 21), utc(2026, 12, 13, 22))});
    clock->set(utc(2026, 12, 13, 21));
    pool->read([&](Database& db) {
        const auto channel = EPG::Channel::fetchAll(db, *guide.id).front();
        EXPECT_EQ(channel.playingNowRequest().fetchAll(db).size(), 2u) << "at the stop instant both count";
        EXPECT_TRUE(EPG::ProgramInfo::fetchPlaying(db, channel));
        EXPECT_EQ(channel.fetchPrograms(db).size(), 2u);
        EXPECT_FALSE(channel.fetchPrograms(db).front().programDetail);
        const auto range = guide.dateRange(db);
        EXPECT_EQ(range, (EPG::DateRange{utc(2026, 12, 13, 20), utc(2026, 12, 13, 22)}));
        EXPECT_FALSE(EPG::Guide{}.dateRange(db));
        return 0;
    });
    clock->set(utc(2026, 12, 13, 23));
    pool->read([&](Database& db) {
        const auto channel = EPG::Channel::fetchAll(db, *guide.id).front();
        EXPECT_TRUE(channel.playingNowRequest().fetchAll(db).empty());
        EXPECT_FALSE(EPG::ProgramInfo::fetchPlaying(db, channel));
        return 0;
    });
}

TEST_F(EPGDatabaseTest, CoverageAndNeedsUpdateInTwoTimeZones)
{
    for (const QTimeZone& zone : {QTimeZone::utc(), QTimeZone(9 * 3600)}) {
        SCOPED_TRACE(zone.id().toStdString());
        const QDate today(2026, 12, 15);
        const auto local = [&](QDate day, int h, int m = 0) { return QDateTime(day, QTime(h, m), zone).toUTC(); };
        clock->setTimeZone(zone);
        clock->set(local(today, 10));
        struct Case { const char* name; std::optional<QDateTime> lastStart; bool covered; };
        const Case cases[] = {
            {"none", std::nullopt, false},
            {"today 22:59", local(today, 22, 59), false},
            {"today 23:00", local(today, 23), true},
            {"tomorrow 00:30", local(today.addDays(1), 0, 30), true},
            {"yesterday 23:30", local(today.addDays(-1), 23, 30), false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EPG::Guide guide;
            pool->write([&](Database& db) { guide.save(db); });
            if (c.lastStart)
                writeGuide({}, {programme("c", c.lastStart->addSecs(-3600), c.lastStart->addSecs(-60)),
                                programme("c", *c.lastStart, c.lastStart->addSecs(600))}, guide);
            EXPECT_EQ(guide.isCovered(*pool, zone), c.covered);
        }
        clock->set(local(today, 23, 30));
        EPG::Guide past;
        pool->write([&](Database& db) { past.save(db); });
        writeGuide({}, {programme("c", local(today, 23, 10), local(today, 23, 20))}, past);
        EXPECT_TRUE(past.isCovered(*pool, zone)) << "23:10 today, already past";
    }

    clock->setTimeZone(QTimeZone::utc());
    clock->set(utc(2026, 12, 15, 10));
    EPG::Guide guide;
    pool->write([&](Database& db) { guide.save(db); });
    writeGuide({}, {programme("c", utc(2026, 12, 16, 1), utc(2026, 12, 16, 2))}, guide);
    EPG::TVG tvg = EPG::TVG::withURL(QUrl("http://epg.test/a.xml"));
    EXPECT_TRUE(tvg.needsUpdate(*pool)) << "no guide";
    tvg.guideId = guide.id;
    EXPECT_TRUE(tvg.needsUpdate(*pool)) << "guide never dated";
    for (auto [age, needs] : {std::pair{86399, false}, std::pair{86400, true}, std::pair{-3600, false}}) {
        guide.dateUpdated = clock->now().addSecs(-age);
        pool->write([&](Database& db) { guide.save(db); });
        EXPECT_EQ(tvg.needsUpdate(*pool), needs) << age;
    }
}

TEST_F(EPGDatabaseTest, SourcesRoundTripAndSiblingsComeInOptionOrder)
{
    EPG::TVG a = EPG::TVG::withURL(QUrl("http://epg.test/a.xml"));
    a.response = EPG::HttpResponse{200, QStringLiteral("\"e1\"")};
    a.generatorInfo = EPG::GeneratorInfo{"Gen", "http://gen.test/"};
    a.dateUpdated = utc(2026, 12, 15, 10, 1, 2).addMSecs(345);
    for (int i = 1; i <= 11; ++i)
        a.appendChecksum(QStringLiteral("sum%1").arg(i));
    a = saveSource(a);
    EXPECT_EQ(a.checksums.size(), 10);
    EXPECT_EQ(a.checksums.front(), "sum2");
    pool->read([&](Database& db) {
        EXPECT_EQ(EPG::TVG::fetchOne(db, a.url), a);
        EXPECT_FALSE(EPG::TVG::fetchOne(db, QUrl("http://epg.test/a.xml/")));
        EXPECT_EQ(db.fetchOne<QString>(R"(SELECT "response" FROM "TVG")", {}, [](const auto& row) { return row.textAt(0); }),
                  QStringLiteral(R"({"etag":"\"e1\"","statusCode":200})"));
        return 0;
    });

    EPG::TVG b = EPG::TVG::withURL(QUrl("http://epg.test/b.xml"));
    b.checksums = {"sum5"};
    b = saveSource(b);
    EPG::TVG c = EPG::TVG::withURL(QUrl("http://epg.test/c.xml"));
    c.generatorInfo = a.generatorInfo;
    c = saveSource(c);
    EPG::TVG caller = EPG::TVG::withURL(QUrl("http://epg.test/caller.xml"));
    caller.checksums = {"sum5"};
    caller.generatorInfo = a.generatorInfo;
    caller = saveSource(caller);

    const auto siblings = caller.siblings(*pool, {EPG::TVG::Checksum{"sum5"}, *a.generatorInfo});
    std::vector<QString> urls;
    for (const auto& s : siblings)
        urls.push_back(s.url.toString());
    EXPECT_EQ(urls, (std::vector<QString>{"http://epg.test/a.xml", "http://epg.test/b.xml", "http://epg.test/a.xml",
                                          "http://epg.test/c.xml"}));
    EXPECT_TRUE(caller.siblings(*pool, {EPG::TVG::Checksum{"SUM5"}}).empty()) << "digests compare exactly";
}

TEST_F(EPGDatabaseTest, MatchingPrefersTheNameAndTheLatestStop)
{
    clock->set(utc(2026, 12, 15, 10));
    const auto channel = [](const QString& id, const QString& name) {
        return EPG::Channel{std::nullopt, std::nullopt, id, name, std::nullopt};
    };
    const EPG::Guide first = writeGuide({channel("bbc.one", "BBC One"), channel("empty", "Empty")},
                                        {programme("bbc.one", utc(2026, 12, 16, 5), utc(2026, 12, 16, 6))});
    const EPG::Guide second = writeGuide({channel("bbc1", "BBC One"), channel("same.stop", "Tie")},
                                         {programme("bbc1", utc(2026, 12, 17, 5), utc(2026, 12, 17, 6)),
                                          programme("same.stop", utc(2026, 12, 17, 5), utc(2026, 12, 17, 6))});
    const EPG::Guide third = writeGuide({channel("tie.later", "Tie")},
                                        {programme("tie.later", utc(2026, 12, 17, 4), utc(2026, 12, 17, 6))});

    struct Case {
        const char* name;
        M3U::TextMap attributes;
        std::optional<QString> channelId;
    };
    const Case cases[] = {
        {"name, latest stop wins", {{"tvg-name", "BBC One"}}, "bbc1"},
        {"name first even when it finds nothing", {{"tvg-name", "Nothing"}, {"tvg-id", "bbc.one"}}, std::nullopt},
        {"id when there is no name", {{"tvg-id", "bbc.one"}}, "bbc.one"},
        {"candidate without programmes", {{"tvg-name", "Empty"}}, std::nullopt},
        {"equal stops: the first read", {{"tvg-name", "Tie"}}, "same.stop"},
        {"no attributes", {}, std::nullopt},
    };
    pool->read([&](Database& db) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            M3U::Channel playlistChannel;
            playlistChannel.attributes = c.attributes;
            const auto found = EPGChannelRequest{playlistChannel}.fetch(db);
            EXPECT_EQ(found ? std::optional<QString>(found->channelId) : std::nullopt, c.channelId);
        }
        EXPECT_EQ(fetchEPGChannel(db, std::nullopt, QStringLiteral("bbc1"))->guideId, second.id);
        EXPECT_EQ(EPG::Channel::fetchAll(db, *first.id).size(), 2u);
        EXPECT_TRUE(EPG::Channel::fetchAllWithDisplayName(db, "bbc one").empty());
        return 0;
    });

    EPG::TVG source = EPG::TVG::withURL(QUrl("http://epg.test/first.xml"));
    source.guideId = first.id;
    saveSource(source);
    pool->write([&](Database& db) { EPG::Guide::deleteCascading(db, third.id); });
    pool->write([&](Database& db) { EPG::Guide::deleteCascading(db, first.id); });
    pool->read([&](Database& db) {
        EXPECT_TRUE(EPGChannelsRequest{source.url}.fetch(db).empty());
        EXPECT_EQ(EPG::TVG::fetchOne(db, source.url)->guideId, first.id) << "the source keeps its guide id";
        EXPECT_EQ(EPGChannelsRequest{QUrl("http://epg.test/none")}.fetch(db).size(), 0u);
        EXPECT_EQ(db.fetchInt64(R"(SELECT COUNT(*) FROM "channel")"), 2) << "the other guide is untouched";
        EXPECT_EQ(db.fetchInt64(R"(SELECT COUNT(*) FROM "channel_ft_docsize")"), 2);
        EXPECT_EQ(db.fetchInt64(R"(SELECT COUNT(*) FROM "programInfo")"), 2);
        EXPECT_EQ(db.fetchInt64(R"(SELECT COUNT(*) FROM "programInfo_ft_docsize")"), 2);
        return 0;
    });
    pool->write([](Database& db) { db.execute(R"(INSERT INTO "programInfo_ft"("programInfo_ft") VALUES('integrity-check'))"); });
}

TEST_F(EPGDatabaseTest, TheProgrammeOnNowOfAPlaylistChannel)
{
    clock->set(utc(2026, 12, 15, 10, 30));
    writeGuide({EPG::Channel{std::nullopt, std::nullopt, "news.id", "News", std::nullopt}},
               {programme("news.id", utc(2026, 12, 15, 9), utc(2026, 12, 15, 10), "Earlier"),
                programme("news.id", utc(2026, 12, 15, 10), utc(2026, 12, 15, 11), "Now On")});
    struct Case {
        const char* name;
        M3U::TextMap attributes;
        std::optional<QString> title;
    };
    const Case cases[] = {
        {"by name", {{"tvg-name", "News"}}, "Now On"},
        {"a name that finds nothing blocks the id", {{"tvg-name", "Nobody"}, {"tvg-id", "news.id"}}, std::nullopt},
        {"by id without a name", {{"tvg-id", "news.id"}}, "Now On"},
        {"neither", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M3U::Channel playlistChannel;
        playlistChannel.attributes = c.attributes;
        const auto program = testsupport::runTask(EPGPlayingProgramRequest{playlistChannel}.fetchAsync(pool));
        EXPECT_EQ(program ? std::optional<QString>(program->title) : std::nullopt, c.title);
    }
}

} // namespace
