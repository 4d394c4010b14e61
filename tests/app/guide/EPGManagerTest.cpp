/*
 * Runs the guide refresh from end to end against a loopback HTTP server, a real guide database and
 * a clock that the tests move by hand. The usual path is to serve a gzipped XMLTV body, drive
 * update() to its end with runTask, then query the database, the published set of URLs in progress
 * and the recorded notifications. Two tests skip the download and hand a large generated file to
 * parse(), to exercise batched writing and the full-text index. The fixture owns everything the
 * manager uses, and the order of its members decides what outlives what.
 */
#include "app/guide/records/EPGError.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/guide/refresh/GuideSettings.h"

#include "platform/net/RequestDeadline.h"
#include "platform/settings/AppDefaults.h"
#include "platform/sql/Database.h"
#include "platform/sql/DatabasePool.h"
#include "tests/app/guide/support/GuideFixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "platform/settings/SettingsKeys.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using platform::sql::Database;
using testsupport::LoopbackServer;
using testsupport::runTask;

namespace {

class EPGManagerTest : public testsupport::TempHomeTest {
protected:
    // All members exist by the time this body runs, so the manager gets an open pool and starts at
    // a fixed noon UTC. Tests compare dateUpdated with clock->now() for equality, which works
    // because time moves only through advance().
    EPGManagerTest()
    {
        clock->set(QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc()));
        EPGManager::Options options;
        options.cachesFolder = QDir(home.cacheHome()).filePath("mirelo");
        // One second is well above the 300 ms delay of the slow replies below, so those downloads
        // finish.
        options.timeout = std::chrono::milliseconds(1000);
        // Capturing this is sound because notifications is declared before manager and so outlives
        // it. Title and body are joined with ": ", which is why a test can look for the prefix
        // "EPG Updated: ".
        options.notify = [this](const QString& title, const QString& body) { notifications.append(title + ": " + body); };
        manager = std::make_unique<EPGManager>(EPGDatabase(pool), options);
    }

    std::optional<EPG::TVG> source(const QUrl& url)
    {
        return pool->read([&](Database& db) { return EPG::TVG::fetchOne(db, url); });
    }
    // Gives -1 when the query yields no integer, for example MAX("id") over an empty table, which
    // is NULL. That keeps "no value" apart from a true count of 0.
    qint64 count(const QString& sql)
    {
        return pool->read([&](Database& db) { return db.fetchInt64(sql).value_or(-1); });
    }
    // Parses a guide file of that name and content into the guide database.
    void parseGuide(const QString& name, const QByteArray& xml)
    {
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this
        // helper, not the calling test. The file is closed before parsing so that buffered bytes
        // are on disk when the parser opens it.
        const QString path = QDir(home.path()).filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
        file.close();
        runTask(manager->parse(path, EPG::TVG::withURL(QUrl("http://guide.test/" + name))));
    }
    // The insert is a command to the full-text table and stores no row. SQLite answers it with an
    // error when the index is inconsistent, so there is no result to compare here.
    void checkFullTextIndex()
    {
        pool->write([](Database& db) { db.execute(R"(INSERT INTO "programInfo_ft"("programInfo_ft") VALUES('integrity-check'))"); });
    }

    // The default ETag includes its double quotes, as the header requires, and the tests compare
    // it in that quoted form. Replies that pass delayMs hold a refresh in flight long enough to
    // act on it meanwhile.
    static LoopbackServer::Reply guideReply(const QByteArray& body, const std::string& etag = "\"v1\"", int delayMs = 0)
    {
        LoopbackServer::Reply reply;
        reply.body = body.toStdString();
        reply.contentType = "application/gzip";
        reply.headers.insert({"ETag", etag});
        reply.delayMs = delayMs;
        return reply;
    }

    // Members are destroyed in reverse order: the manager goes first, then the notification list,
    // the server, the pool and last the clock. Moving the manager up would let it outlive things
    // it may still use.
    testsupport::ScopedTestClock clock;
    std::shared_ptr<platform::sql::DatabasePool> pool = EPG::openEPGDatabase();
    LoopbackServer server;
    QStringList notifications;
    std::unique_ptr<EPGManager> manager;
};

TEST_F(EPGManagerTest, FirstRefreshFillsTheGuideAndA304OnlyTouchesTheDate)
{
    // The handler looks at the request instead of counting calls: it sends the full body unless
    // the client returns the stored ETag. A second full answer would therefore show that the ETag
    // was not kept or not sent.
    server.route("*", "/guide.xml.gz", [](const LoopbackServer::Request& request) {
        if (request.header("If-None-Match") == "\"v1\"") {
            LoopbackServer::Reply notModified;
            notModified.status = 304;
            return notModified;
        }
        return guideReply(guidetest::gzip(guidetest::smallGuide()));
    });
    // The query carries a user name and a password so that the notification can be searched for
    // both below.
    const QUrl url = server.url("/guide.xml.gz?username=alice&password=secret");
    runTask(manager->update(url, true));

    const auto tvg = source(url);
    ASSERT_TRUE(tvg && tvg->guideId);
    EXPECT_EQ(tvg->dateUpdated, clock->now());
    // Status and ETag are stored together. After the 304 further down the record must still say
    // 200 with the same ETag, so the 304 does not replace it.
    EXPECT_EQ(tvg->response, (EPG::HttpResponse{200, QStringLiteral("\"v1\"")}));
    EXPECT_EQ(tvg->generatorInfo, (EPG::GeneratorInfo{"Fixture Generator", "http://generator.test/"}));
    EXPECT_EQ(tvg->checksums.size(), 1);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "channel")"), 2);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), 3);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programDetail")"), 2);
    const auto guide = pool->read([&](Database& db) { return tvg->guide(db); });
    EXPECT_EQ(guide->updatedTVGId, tvg->id);
    EXPECT_EQ(guide->dateUpdated, clock->now());
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_FALSE(notifications.front().contains("secret"));
    EXPECT_FALSE(notifications.front().contains("alice"));
    EXPECT_TRUE(notifications.front().startsWith("EPG Updated: "));
    EXPECT_TRUE(QDir(QDir(home.cacheHome()).filePath("mirelo")).isEmpty()) << "the XML file is cleaned";

    // Moving an hour on, to 13:00, makes the new dateUpdated differ from the first. Without this
    // the check could not tell a touched date from an untouched one.
    clock->advance(3600);
    runTask(manager->update(url, true));
    const auto touched = source(url);
    EXPECT_EQ(touched->dateUpdated, clock->now());
    EXPECT_EQ(touched->checksums, tvg->checksums);
    EXPECT_EQ(touched->response, tvg->response);
    EXPECT_EQ(pool->read([&](Database& db) { return tvg->guide(db); }), guide) << "a 304 leaves the guide alone";
    EXPECT_EQ(notifications.size(), 1);

    // The second argument is false here, so the refresh is not forced. The count stays at 2: the
    // first full download and the conditional request that got the 304.
    clock->advance(3600);
    runTask(manager->update(url, false));
    EXPECT_EQ(server.requestCount("/guide.xml.gz"), 2u) << "a fresh, covered guide is not asked for";
}

TEST_F(EPGManagerTest, IdenticalFileAtASecondURLBecomesAChecksumSibling)
{
    const QByteArray body = guidetest::gzip(guidetest::smallGuide());
    server.serve("/one.gz", guideReply(body));
    server.serve("/two.gz", guideReply(body));
    runTask(manager->update(server.url("/one.gz"), true));
    const qint64 programmes = count(R"(SELECT COUNT(*) FROM "programInfo")");
    // The highest id is kept as well as the row count. Deleting and inserting the same programmes
    // again would leave the count equal, but new ids could give it away.
    const qint64 lastId = count(R"(SELECT MAX("id") FROM "programInfo")");

    runTask(manager->update(server.url("/two.gz"), true));
    const auto one = source(server.url("/one.gz"));
    const auto two = source(server.url("/two.gz"));
    // Both sources point at one guide, and the second holds no checksum of its own because its
    // file was recognised before parsing.
    EXPECT_EQ(two->guideId, one->guideId);
    EXPECT_TRUE(two->checksums.isEmpty()) << "nothing was parsed for the sibling";
    EXPECT_EQ(count(R"(SELECT MAX("id") FROM "programInfo")"), lastId);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), programmes);
}

TEST_F(EPGManagerTest, AnotherFileOfTheSameGeneratorIsParsedIntoTheFirstSourcesGuide)
{
    QByteArray other = guidetest::smallGuide();
    other.replace("Late Film", "Night Film"); // other content, so no checksum sibling
    server.serve("/one.gz", guideReply(guidetest::gzip(guidetest::smallGuide())));
    server.serve("/two.gz", guideReply(guidetest::gzip(other)));
    runTask(manager->update(server.url("/one.gz"), true));
    const auto one = source(server.url("/one.gz"));
    ASSERT_TRUE(one && one->guideId);

    // The generator is unchanged and only a title differs, so this file has to be parsed, yet its
    // programmes belong in the guide the first source created.
    runTask(manager->update(server.url("/two.gz"), true));
    const auto two = source(server.url("/two.gz"));
    ASSERT_TRUE(two && two->id);
    EXPECT_EQ(two->guideId, one->guideId);
    EXPECT_EQ(two->checksums.size(), 1) << "parsed, not taken as a checksum sibling";
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "guide")"), 1);
    const auto guide = pool->read([&](Database& db) { return two->guide(db); });
    ASSERT_TRUE(guide);
    // The guide names the source that filled it last, so this moves from the first source to the
    // second.
    EXPECT_EQ(guide->updatedTVGId, two->id);
    EXPECT_EQ(count(QStringLiteral(R"(SELECT COUNT(*) FROM "programInfo" WHERE "title" = 'Night Film' AND "guideId" = %1)")
                        .arg(*one->guideId)),
              1);
}

TEST_F(EPGManagerTest, TheUpdateNotificationFollowsTheUsersSwitch)
{
    // The switch is read from the settings at refresh time: the same manager is silent after false
    // and notifies after true, without being rebuilt.
    server.serve("/guide.gz", guideReply(guidetest::gzip(guidetest::smallGuide())));
    platform::settings::AppDefaults<bool> notify(true, platform::settings::keys::epgNotificationEnabled);
    notify.setValue(false);
    runTask(manager->update(server.url("/guide.gz"), true));
    EXPECT_TRUE(source(server.url("/guide.gz"))->guideId) << "the guide is stored all the same";
    EXPECT_TRUE(notifications.isEmpty());

    notify.setValue(true);
    clock->advance(3600);
    // Replacing "Fixture" changes the generator name too, so this file is neither a checksum
    // sibling nor another file of the first generator. It has to be parsed as a new guide, which
    // earns a notification.
    server.serve("/other.gz", guideReply(guidetest::gzip(guidetest::smallGuide().replace("Fixture", "Other"))));
    runTask(manager->update(server.url("/other.gz"), true));
    // Exactly one: the refresh made while the switch was off is not announced later.
    EXPECT_EQ(notifications.size(), 1);
}

TEST_F(EPGManagerTest, ASecondRefreshOfAURLInProgressReturnsAtOnce)
{
    server.serve("/slow.gz", guideReply(guidetest::gzip(guidetest::smallGuide()), "\"v1\"", 300));
    const QUrl url = server.url("/slow.gz");
    QList<QSet<QUrl>> published;
    // The signal passes the whole set of URLs in progress, so each entry in published is a
    // snapshot and not a difference.
    QObject::connect(manager.get(), &EPGManager::tvgURLInUpdatesChanged, [&](const QSet<QUrl>& urls) { published.append(urls); });

    auto first = manager->update(EPG::TVG::withURL(url), true); // forced: marks the URL before it suspends
    EXPECT_TRUE(manager->tvgURLInUpdates().contains(url));
    runTask(manager->update(url, true)); // returns at once
    // The first refresh is driven to its end only now, after the second has already returned. If
    // the second waited for the first instead, this order would not show it as returning at once.
    runTask(std::move(first));
    EXPECT_EQ(server.requestCount("/slow.gz"), 1u);
    EXPECT_TRUE(manager->tvgURLInUpdates().isEmpty());
    // One change adds the URL and one removes it. The second call finds the URL taken and
    // publishes nothing.
    EXPECT_EQ(published.size(), 2);
}

TEST_F(EPGManagerTest, ARefreshWhoseManagerGoesMidDownloadEndsQuietly)
{
    server.serve("/slow.gz", guideReply(guidetest::gzip(guidetest::smallGuide()), "\"v1\"", 300));
    const QUrl url = server.url("/slow.gz");
    auto refreshing = manager->update(EPG::TVG::withURL(url), true);
    // The reply is delayed by 300 ms, so the manager is destroyed while the download is still
    // pending. The task object lives on in this test and must not touch the manager when it
    // resumes.
    manager.reset();
    runTask(std::move(refreshing)); // resumes after the download, without its manager
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), 0);
}

TEST_F(EPGManagerTest, FailuresLeaveNoFreshMarksAndFreeTheURL)
{
    // The first failure happens before any file arrives. It must surface as an EPGError that keeps
    // its kind, release the URL and leave no source row behind.
    LoopbackServer::Reply missing;
    missing.status = 404;
    server.serve("/missing.gz", missing);
    try {
        runTask(manager->update(server.url("/missing.gz"), true));
        FAIL() << "a 404 must fail";
    } catch (const EPGError& error) {
        EXPECT_EQ(error.kind(), EPGError::Kind::httpStatus);
    }
    EXPECT_TRUE(manager->tvgURLInUpdates().isEmpty());
    EXPECT_FALSE(source(server.url("/missing.gz")));

    QByteArray broken = guidetest::smallGuide();
    // The closing tag becomes an opening one, so the document breaks only at its very end, after
    // its channels and programmes have been read. That is the case where a partly stored guide
    // could pass for a complete one.
    broken.replace("</tv>", "<programme>");
    server.serve("/broken.gz", guideReply(guidetest::gzip(broken)));
    EXPECT_THROW(runTask(manager->update(server.url("/broken.gz"), true)), EPGError);
    EXPECT_FALSE(source(server.url("/broken.gz"))) << "no dates or checksums mark a half-read guide fresh";
    // The query allows a guide row to exist, but not one with a date.
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "guide" WHERE "dateUpdated" IS NOT NULL)"), 0);
    EXPECT_TRUE(manager->tvgURLInUpdates().isEmpty());
    EXPECT_TRUE(notifications.isEmpty());
}

// A good refresh comes first, so that each failing reply has a stored guide it could damage. All
// cases then use the same URL, which also shows that one failure does not block the next refresh.
TEST_F(EPGManagerTest, AHostileServerEndsTheRefreshAndLeavesTheStoredGuideAndTheURLFree)
{
    const QUrl url = server.url("/guide.xml.gz");
    server.serve("/guide.xml.gz", guideReply(guidetest::gzip(guidetest::smallGuide())));
    runTask(manager->update(url, true));
    const qint64 programmes = count(R"(SELECT COUNT(*) FROM "programInfo")");
    ASSERT_GT(programmes, 0);

    // The limit is 4 MiB, which the body without end has to reach before its 60 second deadline
    // for the error to be TooLarge and not Timeout.
    platform::settings::AppDefaults<qint64>::setValueForKey(4 * 1024 * 1024, EPG::SettingsKey::maxUnpackedBytes);
    LoopbackServer::Reply trickle = guideReply(guidetest::gzip(guidetest::smallGuide()));
    // Pauses of 50 ms are far below the 1000 ms in options.timeout, so the reply keeps showing
    // signs of life. What has to end it is a deadline for the request as a whole.
    trickle.trickleMs = 50;
    LoopbackServer::Reply endless = guideReply(QByteArray(64 * 1024, 'x'));
    endless.endless = true;
    // The body is 4096 letters, which is no gzip stream, while the header says it is one. The
    // failure therefore comes from undoing the content encoding, before the guide file itself is
    // looked at.
    LoopbackServer::Reply brokenEncoding = guideReply(QByteArray(4096, 'x'));
    brokenEncoding.headers.insert({"Content-Encoding", "gzip"});
    using Kind = platform::net::HttpError::Kind;
    // Only the trickle is meant to meet the deadline: the others get one that a loaded machine
    // cannot reach before their own failure.
    const struct {
        const char* name;
        LoopbackServer::Reply reply;
        qint64 deadlineMs;
        Kind kind;
    } cases[] = {
        {"one byte now and then", trickle, 1000, Kind::Timeout},
        {"a body without end", endless, 60000, Kind::TooLarge},
        {"a content encoding that does not decode", brokenEncoding, 60000, Kind::Network},
    };
    for (const auto& c : cases) {
        // Set before each refresh because every case brings its own deadline. The value left by
        // the trickle case would be short enough to cut the next one off.
        platform::settings::AppDefaults<qint64>::setValueForKey(c.deadlineMs, platform::net::RequestDeadlineKey::guide);
        server.serve("/guide.xml.gz", c.reply);
        try {
            runTask(manager->update(url, true));
            // ADD_FAILURE records the problem and goes on, where FAIL would leave the test and
            // skip the remaining cases.
            ADD_FAILURE() << c.name << ": the refresh succeeded";
        } catch (const platform::net::HttpError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
        }
        EXPECT_TRUE(manager->tvgURLInUpdates().isEmpty()) << c.name;
        EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), programmes) << c.name;
    }
}

// Six thousand programmes make several batches, which a writer behind its parser joins into fewer
// transactions. The first programme comes again at the end, retitled: the later one stays.
TEST_F(EPGManagerTest, AGuideOfManyBatchesIsStoredWholeAndItsLastDuplicateWins)
{
    const QDateTime start(QDate(2024, 1, 15), QTime(0, 0), QTimeZone::utc());
    QByteArray xml = guidetest::generatedGuide(30, 200, start);
    // The added programme has the channel and start of the very first one, 00:00 on channel0.test.
    // It must replace that row, so 30 channels of 200 programmes still make 6000 rows and not
    // 6001.
    xml.replace("</tv>", R"(<programme start="20240115000000 +0000" stop="20240115003000 +0000" channel="channel0.test">)"
                         "<title>Replacement</title></programme></tv>");
    parseGuide("many.xml", xml);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), 6000);
    // This shadow table of the full-text index holds one row per indexed text. An entry left
    // behind by the replaced programme would make it larger than programInfo.
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo_ft_docsize")"), 6000);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "channel")"), 30);
    pool->read([](Database& db) {
        EXPECT_EQ(db.fetchOne<QString>(R"(SELECT "title" FROM "programInfo" WHERE "channelId" = 'channel0.test' ORDER BY "start" LIMIT 1)",
                                       {}, [](const platform::sql::Row& row) { return row.textAt(0); }),
                  QString("Replacement"));
        // Searches both ways: the new title is found once, and the old one, quoted to match as a
        // phrase, is gone from the index.
        EXPECT_EQ(EPG::ProgramInfo::fetchAllMatching(db, "Replacement").size(), 1u);
        EXPECT_TRUE(EPG::ProgramInfo::fetchAllMatching(db, "\"Programme 0 on 0\"").empty());
        return 0;
    });
    checkFullTextIndex();
}

// Without stop times every programme ends where the next of its channel starts, which the parser
// learns only then, often in the writer's next batch; the last of each channel is dropped.
TEST_F(EPGManagerTest, StopsTakenFromTheNextProgrammeAcrossBatchesKeepTheFullTextIndexWhole)
{
    const QDateTime start(QDate(2024, 1, 15), QTime(0, 0), QTimeZone::utc());
    // Cuts every stop attribute out of the generated XML, so each end time has to come from the
    // following programme.
    const QByteArray xml = QString::fromUtf8(guidetest::generatedGuide(30, 200, start))
                               .remove(QRegularExpression(QStringLiteral(" stop=\"[^\"]*\"")))
                               .toUtf8();
    parseGuide("stopless.xml", xml);
    // Each channel loses its last programme, which has no successor to end it: 30 * 199 = 5970
    // rows remain of 6000.
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo")"), 30 * 199);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo_ft_docsize")"), 30 * 199);
    // Counts programmes whose stop matches no stored start on their channel. Programme 199 of a
    // channel ends where the dropped number 200 would have started, so one such row per channel is
    // right.
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "programInfo" AS p WHERE NOT EXISTS (SELECT 1 FROM "programInfo" AS n
                       WHERE n."channelId" = p."channelId" AND n."start" = p."stop"))"),
              30) << "each stop is the next start, but for the last stored of each channel";
    checkFullTextIndex();
}

TEST_F(EPGManagerTest, PublicServiceFeedsAreShiftedBackEightHours)
{
    // Points the feed's base URL and host at the loopback server, so its path /xmltv/epg_SG is
    // treated as the public service. Both feeds share the host, which leaves the path as the
    // difference.
    platform::settings::AppDefaults<QString>::setValueForKey(server.baseUrl(), EPG::SettingsKey::publicServiceBaseURL);
    platform::settings::AppDefaults<QString>::setValueForKey("127.0.0.1", EPG::SettingsKey::publicServiceHost);
    // 20:00 at +0800 is 12:00 UTC, and eight hours earlier is 04:00 UTC. The final check expects
    // 04:00 for the shifted feed and 12:00 for the other.
    const QByteArray xml = R"(<tv><programme start="20240101200000 +0800" stop="20240101210000 +0800" channel="c"><title>T</title></programme></tv>)";
    // The same programme from another path of that host is not shifted.
    server.serve("/other.gz", guideReply(guidetest::gzip(xml + " "), "\"o\""));
    LoopbackServer::Reply sg = guideReply(xml, "\"s\"");
    // This feed is plain XML and not gzip, so the content type of the helper has to be replaced.
    sg.contentType = "application/xml";
    server.serve("/xmltv/epg_SG", sg);
    runTask(manager->update(server.url("/xmltv/epg_SG"), true));
    runTask(manager->update(server.url("/other.gz"), true));
    // Ordering by id gives the order of storing, so the shifted feed comes first because it was
    // refreshed first.
    const auto starts = pool->read([](Database& db) {
        return db.fetchAll<QString>(R"(SELECT "start" FROM "programInfo" ORDER BY "id")", {},
                                    [](const platform::sql::Row& row) { return row.textAt(0); });
    });
    EXPECT_EQ(starts, (std::vector<QString>{"2024-01-01 04:00:00.000", "2024-01-01 12:00:00.000"}));
    platform::settings::AppDefaults<QString>::setValueForKey("", EPG::SettingsKey::publicServiceBaseURL);
    platform::settings::AppDefaults<QString>::setValueForKey("", EPG::SettingsKey::publicServiceHost);
}

} // namespace
