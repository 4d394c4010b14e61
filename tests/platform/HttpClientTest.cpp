/*
 * Runs the HTTP client against a loopback server and checks what a caller gets back: a response
 * for whatever status the server sends, or an HttpError whose kind tells why the transfer ended.
 * Each network test first registers a reply under a path, then builds a request for that path and
 * runs the client's task to its end. Tests that expect an error mostly go through failureOf and
 * also check that its text keeps credentials out. The remaining tests call the redaction and
 * deadline functions directly, without a server.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/RequestDeadline.h"
#include "platform/settings/AppDefaults.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"

#include <QBuffer>
#include <QByteArray>
#include <QThread>

#include <gtest/gtest.h>

using platform::net::HttpClient;
using platform::net::HttpError;
using platform::net::HttpRequest;
using testsupport::LoopbackServer;
using testsupport::runTask;

namespace {
// The error a request ends with; fails the test when it succeeds.
HttpError failureOf(const HttpRequest& request, HttpClient::Sink sink = nullptr)
{
    try {
        // A sink selects the streaming call and the null default selects the plain one, so one
        // helper covers the failures of both.
        if (sink)
            runTask(HttpClient().stream(request, std::move(sink)));
        else
            runTask(HttpClient().send(request));
    } catch (const HttpError& error) {
        return error;
    }
    // Reached only when no HttpError was thrown. ADD_FAILURE records the failure but does not
    // return, so a placeholder error has to follow. Its kind is Network, so a caller that expects
    // Network passes its own check and only the failure recorded here shows the problem.
    ADD_FAILURE() << "the request succeeded";
    return HttpError(HttpError::Kind::Network, {});
}
} // namespace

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
    // The server sent the name as "ETag" and the lookup uses "etag": header names are found
    // regardless of case.
    EXPECT_EQ(response.header("etag"), "\"v1\"");
}

TEST(HttpClient, StreamsChunksAndEnforcesTheCap)
{
    LoopbackServer server;
    server.serve("/big", std::string(200000, 'x'));

    qint64 streamed = 0;
    // With a sink the body goes to the sink alone. The response keeps only the count in bodyBytes,
    // and its own body stays empty.
    const auto response = runTask(HttpClient().stream({.url = server.url("/big")}, [&](QByteArrayView chunk) {
        streamed += chunk.size();
        return true;
    }));
    EXPECT_EQ(streamed, 200000);
    EXPECT_EQ(response.bodyBytes, 200000);
    EXPECT_TRUE(response.body.isEmpty());

    HttpRequest capped{.url = server.url("/big")};
    // The same 200000 byte reply now meets a cap of 1000, so the request has to end in TooLarge
    // instead of returning a shortened body.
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
    // The delay is five times the request's 300 ms time-out, which leaves a slow test machine room
    // before the reply could win.
    slow.delayMs = 1500;
    server.serve("/slow", slow);

    HttpRequest request{.url = server.url("/slow?username=alice&password=secret")};
    request.timeout = std::chrono::milliseconds(300);
    try {
        runTask(HttpClient().send(request));
        FAIL() << "expected a time-out";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
        // The credentials stand in the query of the requested address, so an error text that
        // quoted the address unredacted would show them.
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
    // The user info disappears altogether, while query items keep their names and lose their
    // values. Even the harmless type=m3u is masked, as no list of secret names is consulted in the
    // expected result.
    const QUrl url(QStringLiteral("http://bob:pw@host.test/get.php?username=bob&password=p%2Bw&type=m3u"));
    EXPECT_EQ(platform::net::redactedUrl(url),
              QStringLiteral("http://host.test/get.php?username=***&password=***&type=***"));
}

TEST(HttpClient, RedactedUrlHidesAnAccountsCredentialsInThePath)
{
    using platform::net::redactedUrl;
    const QUrl account(QStringLiteral("http://host.test/get.php?username=vera&password=p%2Fw+x&type=m3u"));
    // In the query, %2F stands for a slash, but the plus can be a literal plus or a space. Both
    // readings are returned, since a server may put either one into its stream paths.
    EXPECT_EQ(platform::net::credentialsIn(account), (QStringList{"vera", "p/w+x", "p/w x"}));
    const QStringList secrets = platform::net::credentialsIn(account);
    // The password appears here in its space reading, encoded as p%2Fw%20x. Only whole path
    // segments count: "verax" begins with "vera" and still stays readable. The query value t=1 is
    // masked although it is not among the secrets.
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"http://host.test/live/vera/p%2Fw%20x/17.ts", "http://host.test/live/***/***/17.ts"},
        {"http://host.test/movie/vera/p%2Fw%20x/9.mkv?t=1", "http://host.test/movie/***/***/9.mkv?t=***"},
        {"http://host.test/live/verax/other/17.ts", "http://host.test/live/verax/other/17.ts"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactedUrl(QUrl(QString::fromUtf8(c.address)), secrets), QString::fromUtf8(c.shown)) << c.address;
    EXPECT_EQ(platform::net::redactedUrlsInText(QStringLiteral("at http://host.test/live/vera/p%2Fw%20x/1.ts now"), secrets),
              QStringLiteral("at http://host.test/live/***/***/1.ts now"));

    // Once an account's client remembers them, every redaction of the process hides them.
    const QUrl stream(QStringLiteral("http://host.test/live/mira/zq81/5.ts"));
    EXPECT_EQ(redactedUrl(stream), stream.toString());
    // Before this call the address came back unchanged, as nothing in it was known to be secret.
    // The empty string in the list must not match anything: only the two account segments turn
    // into stars.
    platform::net::rememberCredentials({"mira", "zq81", ""});
    EXPECT_EQ(redactedUrl(stream), QStringLiteral("http://host.test/live/***/***/5.ts"));
}

TEST(HttpClient, ServesTextBodiesWholeAndUncompressed)
{
    LoopbackServer server;
    std::string text;
    // Builds just over three million bytes. The running number makes the lines differ, so a lost,
    // repeated or swapped piece of the body shows in the comparison below.
    for (int line = 0; text.size() < 3'000'000; ++line)
        text += "#EXTINF:-1," + std::to_string(line) + "\nhttp://127.0.0.1/" + std::to_string(line) + "\n";
    server.serve("/list.m3u", text, "text/plain");
    HttpRequest request{.url = server.url("/list.m3u")};
    // The caller itself offers compression here, and the response must still carry no
    // Content-Encoding and hold the plain text.
    request.headers.append({QByteArray("Accept-Encoding"), QByteArray("gzip, deflate")});
    const auto response = runTask(HttpClient().send(request));
    EXPECT_EQ(response.header("content-encoding"), QByteArray());
    EXPECT_EQ(response.body.size(), qsizetype(text.size()));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both bodies, megabytes of text, on
    // a mismatch.
    EXPECT_TRUE(response.body == QByteArray::fromStdString(text));
}

TEST(HttpClient, ABrokenContentEncodingFailsInsteadOfPassingForTheBody)
{
    LoopbackServer server;
    LoopbackServer::Reply reply;
    reply.body = std::string(4096, 'x'); // not gzip
    // The header promises gzip over bytes that are not gzip. Handing them on as the body would
    // look like success, so the request has to fail as Network.
    reply.headers.insert({"Content-Encoding", "gzip"});
    server.serve("/list.m3u", reply);
    const HttpError error = failureOf({.url = server.url("/list.m3u?password=hunter2")});
    EXPECT_EQ(error.kind(), HttpError::Kind::Network);
    EXPECT_FALSE(error.message().contains("hunter2"));
}

TEST(HttpClient, AnEndlessBodyEndsAtTheCapWhileTheSinkLags)
{
    LoopbackServer server;
    LoopbackServer::Reply reply;
    reply.body = std::string(64 * 1024, 'x');
    reply.endless = true;
    server.serve("/endless", reply);

    HttpRequest request{.url = server.url("/endless?password=hunter2")};
    // The cap is 32 MiB, or 512 times the 64 KiB reply body, so the transfer runs long enough for
    // the slow sink to fall behind.
    request.maxBodyBytes = 32 * 1024 * 1024;
    qint64 sunk = 0;
    const HttpError error = failureOf(request, [&](QByteArrayView chunk) {
        sunk += chunk.size();
        QThread::usleep(200); // a sink slower than loopback
        return true;
    });
    EXPECT_EQ(error.kind(), HttpError::Kind::TooLarge);
    // The sink may have received less than the cap when the error arrives, but never more.
    EXPECT_LE(sunk, request.maxBodyBytes);
    EXPECT_FALSE(error.message().contains("hunter2"));
}

TEST(HttpClient, ATricklingBodyEndsAtTheWholeRequestDeadline)
{
    LoopbackServer server;
    LoopbackServer::Reply reply;
    // At one byte every 50 ms, 1000 bytes need about 50 seconds. The 5 second time-out never sees
    // a silence that long, so only the 600 ms deadline can end this request.
    reply.body = std::string(1000, 'x');
    reply.trickleMs = 50; // always a byte before the transfer time-out
    server.serve("/trickle", reply);

    HttpRequest request{.url = server.url("/trickle?username=alice")};
    request.timeout = std::chrono::seconds(5);
    request.deadline = std::chrono::milliseconds(600);
    const HttpError error = failureOf(request);
    EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
    EXPECT_TRUE(error.message().contains("took longer than 0.6 seconds")) << error.message().toStdString();
    EXPECT_FALSE(error.message().contains("alice"));
}

TEST(HttpClient, ADeviceBodyGoesOutFromWhereItStandsAndKeepsTheDeadline)
{
    LoopbackServer server;
    server.serve("/in", std::string("ok"));
    const QByteArray bytes = QByteArray(300000, 'a') + QByteArray(300000, 'b');
    auto device = std::make_shared<QBuffer>();
    device->setData("skipped" + bytes);
    ASSERT_TRUE(device->open(QIODevice::ReadOnly));
    // "skipped" is seven bytes long, so the device now stands on the first 'a'. The server must
    // receive the 600000 bytes from there on, and the change from 'a' to 'b' halfway shows a wrong
    // order.
    device->seek(7);
    HttpRequest post{.url = server.url("/in"), .method = "POST"};
    post.bodyDevice = device;
    const auto response = runTask(HttpClient().send(post));
    EXPECT_EQ(response.body, "ok");
    ASSERT_EQ(server.requests("/in").size(), 1u);
    EXPECT_TRUE(QByteArray::fromStdString(server.requests("/in").front().body) == bytes);

    LoopbackServer::Reply reply;
    reply.body = std::string(1000, 'x');
    reply.trickleMs = 50;
    server.serve("/trickle", reply);
    HttpRequest slow{.url = server.url("/trickle"), .method = "POST"};
    // This device is open but empty, so the request has nothing to upload and spends its time on
    // the trickling reply. The deadline must hold for requests with a body device too.
    slow.bodyDevice = std::make_shared<QBuffer>();
    slow.bodyDevice->open(QIODevice::ReadOnly);
    slow.timeout = std::chrono::seconds(5);
    slow.deadline = std::chrono::milliseconds(600);
    EXPECT_EQ(failureOf(slow).kind(), HttpError::Kind::Timeout);
}

TEST(HttpClient, DeadlinesFollowTheClientKindAndItsSetting)
{
    using platform::net::ClientKind;
    using platform::net::requestDeadline;
    using namespace std::chrono_literals;
    testsupport::TempHome home;
    EXPECT_EQ(requestDeadline(ClientKind::guide), 10min);
    EXPECT_EQ(requestDeadline(ClientKind::playlist), 10min);
    EXPECT_EQ(requestDeadline(ClientKind::xtream), 60s);
    EXPECT_EQ(requestDeadline(ClientKind::portal), 60s);
    // The stored number counts milliseconds, so 1500 becomes 1.5 seconds. The -1 is no usable
    // deadline and leaves the guide at its 10 minutes, and xtream, which has no stored value,
    // keeps its 60 seconds.
    platform::settings::AppDefaults<qint64>::setValueForKey(1500, platform::net::RequestDeadlineKey::portal);
    platform::settings::AppDefaults<qint64>::setValueForKey(-1, platform::net::RequestDeadlineKey::guide);
    EXPECT_EQ(requestDeadline(ClientKind::portal), 1500ms);
    EXPECT_EQ(requestDeadline(ClientKind::guide), 10min);
    EXPECT_EQ(requestDeadline(ClientKind::xtream), 60s);
}
