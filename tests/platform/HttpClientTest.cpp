#include "platform/net/HttpClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"

#include <gtest/gtest.h>

using platform::net::HttpClient;
using platform::net::HttpError;
using platform::net::HttpRequest;
using testsupport::LoopbackServer;
using testsupport::runTask;

TEST(HttpClient, ReturnsStatusHeadersAndBodyWithoutJudgingTheStatus)
{
    LoopbackServer server;
    LoopbackServer::Reply reply;
    reply.status = 404;
    reply.body = "gone";
    reply.headers.insert({"ETag", "\"v1\""});
    server.serve("/a", reply);

    const auto response = runTask(HttpClient().send({.url = server.url("/a")}));
    EXPECT_EQ(response.status, 404);
    EXPECT_FALSE(response.isSuccess());
    EXPECT_EQ(response.body, "gone");
    EXPECT_EQ(response.header("etag"), "\"v1\"");
}

TEST(HttpClient, StreamsChunksAndEnforcesTheCap)
{
    LoopbackServer server;
    server.serve("/big", std::string(200000, 'x'));

    qint64 streamed = 0;
    const auto response = runTask(HttpClient().stream({.url = server.url("/big")}, [&](QByteArrayView chunk) {
        streamed += chunk.size();
        return true;
    }));
    EXPECT_EQ(streamed, 200000);
    EXPECT_EQ(response.bodyBytes, 200000);
    EXPECT_TRUE(response.body.isEmpty());

    HttpRequest capped{.url = server.url("/big")};
    capped.maxBodyBytes = 1000;
    try {
        runTask(HttpClient().send(capped));
        FAIL() << "a body over the cap must fail";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::TooLarge);
    }
}

TEST(HttpClient, TimesOutAndRefusesOtherSchemesWithoutLeakingCredentials)
{
    LoopbackServer server;
    LoopbackServer::Reply slow;
    slow.delayMs = 1500;
    server.serve("/slow", slow);

    HttpRequest request{.url = server.url("/slow?username=alice&password=secret")};
    request.timeout = std::chrono::milliseconds(300);
    try {
        runTask(HttpClient().send(request));
        FAIL() << "expected a time-out";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
        EXPECT_FALSE(error.message().contains(QStringLiteral("secret")));
        EXPECT_FALSE(error.message().contains(QStringLiteral("alice")));
    }

    try {
        runTask(HttpClient().send({.url = QUrl(QStringLiteral("file:///etc/passwd"))}));
        FAIL() << "file URLs are not fetched";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::UnsupportedScheme);
    }
}

TEST(HttpClient, RedactedUrlHidesUserInfoAndQueryValues)
{
    const QUrl url(QStringLiteral("http://bob:pw@host.test/get.php?username=bob&password=p%2Bw&type=m3u"));
    EXPECT_EQ(platform::net::redactedUrl(url),
              QStringLiteral("http://host.test/get.php?username=***&password=***&type=***"));
}
