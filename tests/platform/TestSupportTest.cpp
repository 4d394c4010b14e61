// The test harness itself: later tests trust these pieces, so a fault here would hide theirs.
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestClock.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace testsupport;

TEST(TestSupport, TempHomeRedirectsXdgFoldersAndRestoresThem)
{
    // Taken before TempHome exists, so the last check compares with the environment the test
    // started in. An unset variable reads as an empty array both times.
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    {
        TempHome home;
        EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).startsWith(home.path()));
    }
    EXPECT_EQ(qgetenv("XDG_DATA_HOME"), before);
}

TEST(TestSupport, ScopedClockIsTheProcessClockUntilItGoes)
{
    const QDateTime pinned(QDate(2020, 2, 29), QTime(23, 59, 59), QTimeZone::utc());
    {
        ScopedTestClock clock(std::make_shared<TestClock>(pinned));
        EXPECT_EQ(platform::Clock::current()->now(), pinned);
        // One second past 23:59:59 on 29 February 2020 is midnight on 1 March, so the step also
        // crosses a leap day.
        clock->advance(1);
        EXPECT_EQ(platform::Clock::current()->now(), pinned.addSecs(1));
    }
    EXPECT_NE(platform::Clock::current()->now(), pinned.addSecs(1));
}

TEST(TestSupport, LoopbackServerAnswersRoutesAndLogsRequests)
{
    LoopbackServer server;
    server.serve("/list.m3u", "#EXTM3U\n", "audio/x-mpegurl");
    httplib::Client client("127.0.0.1", server.port());

    // The route was registered without a query, so this request matches on the path alone and x=1
    // must come back through the log.
    auto ok = client.Get("/list.m3u?x=1", {{"User-Agent", "probe"}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "#EXTM3U\n");
    auto missing = client.Get("/nothing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    const auto log = server.requests("/list.m3u");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].param("x"), "1");
    EXPECT_EQ(log[0].header("user-agent"), "probe");
    // Unserved paths are logged too: one request for the list and one for /nothing make 2.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(TestSupport, LoopbackServerCanDropAConnectionMidBody)
{
    LoopbackServer server;
    LoopbackServer::Reply reply;
    reply.body = std::string(64 * 1024, 'x');
    reply.dropMidBody = true;
    server.serve("/cut", reply);
    httplib::Client client("127.0.0.1", server.port());
    auto result = client.Get("/cut");
    // Both outcomes of a cut connection pass: no result at all, or a body shorter than the 65536
    // bytes served. The first operand keeps an empty result from being dereferenced.
    EXPECT_FALSE(result && result->body.size() == reply.body.size());
}
