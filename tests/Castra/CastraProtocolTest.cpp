/*
 * Exercises the cast protocol over real loopback sockets, with CastraClient and CastraServer
 * checked both against each other and against handmade peers. In the fixture, a request travels
 * from a client to a server handler, which stores its result in a Received for the test to inspect
 * once the answer is back. Raw httplib requests cover forms and status codes the client would not
 * produce. The peer tests cover refusal, silence, slow replies, oversized replies and redirects. A
 * recurring contrast is that post reports a transport failure as an empty optional, while get
 * throws.
 */
#include "Castra/CastraClient.h"
#include "Castra/CastraError.h"
#include "Castra/CastraPlayback.h"
#include "Castra/CastraServer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>

using platform::json::DecodingError;
using platform::net::HttpError;
using testsupport::runTask;

namespace {

const CastraPlaylist playlist{"Home", QUrl("http://lists.example/home.m3u")};

// What the companion's handlers received, from the server's threads.
template <typename T>
struct Received {
    // Handlers add from server threads while the test reads from its own, so add() and only() both
    // lock this.
    std::mutex mutex;
    std::vector<CastraResult<T>> results;
    void add(CastraResult<T> result)
    {
        std::lock_guard lock(mutex);
        results.push_back(std::move(result));
    }
    // Expects exactly one result, so callers that send several requests must clear results in
    // between. A wrong count is recorded without stopping the test. With no result it returns the
    // error alternative instead of reading front() of an empty vector.
    CastraResult<T> only()
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? CastraResult<T>(std::exception_ptr()) : results.front();
    }
};

template <typename E>
bool holds(const std::exception_ptr& error)
{
    // Rethrowing is the way to learn the type inside an exception_ptr. Catching by const reference
    // also accepts classes derived from E.
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The files this process holds open under `folder`, named or not (an unnamed temporary file
// shows only through its descriptor).
QFileInfoList openFilesUnder(const QString& folder)
{
    // Each entry in /proc/self/fd is a link to what the descriptor has open. A deleted or unnamed
    // file has a link target that no longer resolves, such as "/tmp/x/#12 (deleted)", and
    // QDir::System is needed for such broken links to be listed. The path of that target is still
    // "/tmp/x", so it matches. Only files directly in the folder count, and the folder must be
    // spelt as the kernel resolves it.
    QFileInfoList open;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        if (QFileInfo(fd.symLinkTarget()).path() == folder)
            open.append(fd);
    return open;
}

class CastraProtocolTest : public ::testing::Test {
protected:
    // Registers both handlers before the server starts. Port 0 lets the system pick a free port,
    // so server->port() is useful only after start() and the raw client has to be made last. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        server = std::make_unique<CastraServer>(uploads.path());
        server->handlePost<CastraPlaylist>(Castra::Path::subscribe, [this](auto result) { subscribed.add(std::move(result)); });
        server->handlePost<CastraPlayback>(Castra::Path::castra, [this](auto result) { casted.add(std::move(result)); });
        ASSERT_TRUE(server->start({"127.0.0.1", 0, false}));
        http = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // Returns a fresh client by value. Used as client().post(...) inside runTask(...), the
    // temporary lives until the whole expression ends, which covers the task's run.
    CastraClient client() const { return CastraClient(Address{"127.0.0.1", server->port()}); }

    // A form posted as crafted, part by part (a part with a file name is a file).
    httplib::Result postForm(const std::string& path, const httplib::MultipartFormDataItems& items)
    {
        return http->Post(path.c_str(), items);
    }

    QTemporaryDir uploads;
    std::unique_ptr<CastraServer> server;
    std::unique_ptr<httplib::Client> http;
    Received<CastraPlaylist> subscribed;
    Received<CastraPlayback> casted;
};

} // namespace

TEST_F(CastraProtocolTest, SubscribeCarriesTheFileBytesOnlyWhenGiven)
{
    auto answer = runTask(client().post(Castra::Path::subscribe, playlist));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200);
    auto without = std::get<CastraMessage<CastraPlaylist>>(subscribed.only());
    EXPECT_EQ(without.body, playlist);
    EXPECT_EQ(without.data, std::nullopt);

    // only() expects a single result, so the first request's must go before the second is sent.
    subscribed.results.clear();
    // The explicit length is needed because the data contains a NUL, where the constructor would
    // otherwise stop. The line break followed by dashes resembles the start of a multipart
    // boundary and must still come through as data.
    QByteArray file("#EXTM3U\n#EXTINF:-1,One\nhttp://a/1\n\r\n--x\0\xff", 40);
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    answer = runTask(client().post(Castra::Path::subscribe, playlist, &device));
    ASSERT_TRUE(answer.has_value());
    auto with = std::get<CastraMessage<CastraPlaylist>>(subscribed.only());
    EXPECT_EQ(with.data, file);
}

TEST_F(CastraProtocolTest, LargeFileArrivesWholeThroughAPrivateFileThatGoesAfterwards)
{
    QTemporaryDir source;
    QFile file(source.filePath("big.m3u"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 20 MiB at 4 bytes a word gives 5,242,880 words. The fixed seed makes the same bytes on every
    // run.
    QList<quint32> words(20 * 1024 * 1024 / sizeof(quint32));
    QRandomGenerator(36).fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.constData()), words.size() * qsizetype(sizeof(quint32)));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes the written bytes, so the second QFile opened on this name below reads the
    // whole content.
    file.close();

    // Temporary files of this process go to a folder of the test's own while it posts.
    QTemporaryDir spool;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", spool.path().toUtf8());
    std::mutex mutex;
    QFileInfoList spooled;
    // Takes the place of the handler from SetUp. The folder is inspected inside the handler
    // because the temporary file is expected to be open at that point and gone once the request is
    // over.
    server->handlePost<CastraPlaylist>(Castra::Path::subscribe, [&](auto result) {
        {
            std::lock_guard lock(mutex);
            spooled = openFilesUnder(spool.path());
        }
        subscribed.add(std::move(result));
    });
    QFile device(file.fileName());
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    auto answer = runTask(client().post(Castra::Path::subscribe, playlist, &device));
    // A null value means the variable was not set, which differs from set but empty, so it is
    // unset rather than written back as "". This comes before the checks on the answer, since a
    // failing ASSERT leaves the test at once.
    oldTemp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTemp);

    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200);
    auto message = std::get<CastraMessage<CastraPlaylist>>(subscribed.only());
    EXPECT_EQ(message.body, playlist);
    ASSERT_TRUE(message.data.has_value());
    EXPECT_EQ(message.data->size(), bytes.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print both 20 MiB arrays on a
    // mismatch.
    EXPECT_TRUE(*message.data == bytes);
    std::lock_guard lock(mutex);
    ASSERT_EQ(spooled.size(), 1);
    // The mask picks the read and write bits of group and others; none may be set. The owner's
    // bits are not looked at.
    EXPECT_EQ(spooled.front().permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    // Two different leftovers are ruled out: a descriptor still open, possibly on a file without a
    // name, and below it a named file left in the folder, hidden ones included.
    EXPECT_TRUE(openFilesUnder(spool.path()).isEmpty());
    EXPECT_TRUE(QDir(spool.path()).isEmpty(QDir::Files | QDir::Hidden));
}

TEST_F(CastraProtocolTest, ClientFormHasNamedPartsBodyFirst)
{
    // A peer that keeps the request's bytes as they came and answers 200.
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    QByteArray raw;
    QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&] {
        QTcpSocket* socket = peer.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            // A request may arrive in several pieces, so bytes are gathered across calls and the
            // checks below start over on the whole buffer each time.
            raw += socket->readAll();
            const qsizetype headEnd = raw.indexOf("\r\n\r\n");
            const qsizetype lengthAt = raw.toLower().indexOf("content-length: ");
            if (headEnd < 0 || lengthAt < 0)
                return;
            // "content-length: " is 16 characters long, so the number starts at lengthAt + 16 and
            // runs to the end of that line. The search uses a lowercased copy, which has the same
            // offsets as raw.
            const int length = raw.mid(lengthAt + 16, raw.indexOf("\r\n", lengthAt) - lengthAt - 16).toInt();
            // The request is complete at the head, its 4-byte blank-line separator and the
            // declared length. With a head ending at 200 and a length of 300, that is 504 bytes.
            // Answering sooner could end the exchange before the body is in raw.
            if (raw.size() >= headEnd + 4 + length)
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        });
    });
    QBuffer device;
    device.setData("DATA");
    device.open(QIODevice::ReadOnly);
    CastraClient toPeer(Address{"127.0.0.1", peer.serverPort()});
    auto answer = runTask(toPeer.post(Castra::Path::subscribe, playlist, &device));
    ASSERT_TRUE(answer.has_value());
    const std::string request = raw.toStdString();
    // rfind with position 0 can only match at the start, so this is a starts-with test.
    EXPECT_EQ(request.rfind("POST /subscribe HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("Content-Type: multipart/form-data; boundary="), std::string::npos);
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    // The blank line directly after the name shows that the part has no further headers, and the
    // brace shows that its content is a JSON object.
    const auto bodyAt = body.find("Content-Disposition: form-data; name=\"body\"\r\n\r\n{");
    const auto dataAt = body.find("Content-Disposition: form-data; name=\"data\"\r\n\r\nDATA\r\n");
    ASSERT_NE(bodyAt, std::string::npos) << body;
    ASSERT_NE(dataAt, std::string::npos) << body;
    EXPECT_LT(bodyAt, dataAt);
    EXPECT_EQ(body.find("filename"), std::string::npos);
    // The request's own Content-Type is in the head, which was cut off above, so this looks at the
    // parts alone.
    EXPECT_EQ(body.find("Content-Type"), std::string::npos);
}

TEST_F(CastraProtocolTest, ServerReadsFormsByTheirFields)
{
    const std::string good = CastraJson::encode(playlist).toStdString();
    const std::string other = CastraJson::encode(CastraPlaylist{"Other", QUrl("http://o/")}).toStdString();
    struct Case {
        const char* name;
        httplib::MultipartFormDataItems items;
        // An engaged body means the handler must receive a message. Otherwise bodyNotFound chooses
        // between CastraError, for a form with no usable body field, and DecodingError, for a body
        // that cannot be read.
        std::optional<CastraPlaylist> body; // else the error below
        bool bodyNotFound = false;
        std::optional<QByteArray> data = std::nullopt;
    };
    // Each item is name, content, file name and content type, and a non-empty file name makes it a
    // file part. File parts count neither as body nor as data. Of two readable bodies the later
    // wins, but an unreadable first one settles the result even when a good one follows.
    const Case cases[] = {
        {"a form without parts", {}, std::nullopt, true},
        {"body as a file part", {{"body", good, "body.json", ""}}, std::nullopt, true},
        {"two good bodies: the second", {{"body", good, "", ""}, {"body", other, "", ""}}, CastraPlaylist{"Other", QUrl("http://o/")}},
        {"bad then good: the first's error", {{"body", "{", "", ""}, {"body", good, "", ""}}, std::nullopt, false},
        {"data and other fields", {{"x", "y", "", ""}, {"body", good, "", ""}, {"data", "abc", "", ""}}, playlist, false, QByteArray("abc")},
        {"data as a file part is not data", {{"body", good, "", ""}, {"data", "abc", "f.m3u", ""}}, playlist},
        {"name case counts", {{"Body", good, "", ""}}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        subscribed.results.clear();
        auto result = postForm("/subscribe", c.items);
        ASSERT_TRUE(result) << c.name;
        // The status is 200 even when the handler is given an error: a form that was received is
        // acknowledged whatever its fields held.
        EXPECT_EQ(result->status, 200) << c.name;
        const CastraResult<CastraPlaylist> got = subscribed.only();
        if (c.body) {
            ASSERT_TRUE(std::holds_alternative<CastraMessage<CastraPlaylist>>(got)) << c.name;
            EXPECT_EQ(std::get<0>(got).body, *c.body) << c.name;
            EXPECT_EQ(std::get<0>(got).data, c.data) << c.name;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::exception_ptr>(got)) << c.name;
            if (c.bodyNotFound)
                EXPECT_TRUE(holds<CastraError>(std::get<1>(got))) << c.name;
            else
                EXPECT_TRUE(holds<DecodingError>(std::get<1>(got))) << c.name;
        }
    }
}

TEST_F(CastraProtocolTest, PathsMatchWithoutCaseAndTheNewestHandlerAnswers)
{
    Received<CastraPlayback> newer;
    // Registered for the path that SetUp already handles. The new handler replaces the old one
    // rather than running beside it, so casted stays empty.
    server->handlePost<CastraPlayback>(Castra::Path::castra, [&](auto result) { newer.add(std::move(result)); });
    const CastraPlayback playback{playlist, CastraChannel{"News", "http://tv/1", {}, {}, {}}};
    auto result = postForm("/CASTRA", {{"body", CastraJson::encode(playback).toStdString(), "", ""}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(std::get<0>(newer.only()).body, playback);
    EXPECT_TRUE(casted.results.empty());
}

TEST_F(CastraProtocolTest, StatusCodesOfTheServer)
{
    // An empty optional from a get handler becomes 404. A path without a handler, or an
    // unsupported method, gives 501, so a caller can tell "nothing playing" from "not offered".
    server->handleGet<CastraPlayback>(Castra::Path::playback, [] { return std::optional<CastraPlayback>(); });
    EXPECT_EQ(http->Get("/playback")->status, 404);
    EXPECT_EQ(http->Get("/nothing")->status, 501);
    EXPECT_EQ(http->Put("/castra", "x", "text/plain")->status, 501);
    EXPECT_EQ(http->Post("/nothing", "x", "text/plain")->status, 501);
    // A body that is not a multipart form gives 503, and a form body without its boundary gives
    // 500. Neither reaches the handler, as the empty casted shows, whereas the empty form after
    // them is passed on as a CastraError.
    EXPECT_EQ(http->Post("/castra", "{}", "application/json")->status, 503);
    EXPECT_EQ(http->Post("/castra", "garbage", "multipart/form-data; boundary=zz")->status, 500);
    EXPECT_TRUE(casted.results.empty());
    EXPECT_EQ(http->Post("/castra", "", "multipart/form-data; boundary=zz")->status, 200); // no body at all
    EXPECT_TRUE(holds<CastraError>(std::get<1>(casted.only())));
    // A handler that throws looks the same to the peer as one with nothing to report.
    server->handleGet<CastraPlayback>(Castra::Path::playback, []() -> std::optional<CastraPlayback> { throw std::runtime_error("x"); });
    EXPECT_EQ(http->Get("/playback")->status, 404);
}

TEST_F(CastraProtocolTest, GetAnswersThePlaybackOrFailsToDecode)
{
    const CastraPlayback playback{playlist, CastraChannel{"News", "http://tv/1", QUrl("http://img/1.png"), "UA", {}}};
    // The handler captures this by reference, so the reset further down changes what the next
    // request is told.
    std::optional<CastraPlayback> current = playback;
    server->handleGet<CastraPlayback>(Castra::Path::playback, [&] { return current; });
    auto raw = http->Get("/playback");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->status, 200);
    EXPECT_EQ(raw->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(runTask(client().get<CastraPlayback>(Castra::Path::playback)), playback);

    current.reset();
    // The 404 does not surface as an HttpError: the client tries to decode the reply whatever its
    // status, and this one holds no playback record.
    EXPECT_THROW(runTask(client().get<CastraPlayback>(Castra::Path::playback)), DecodingError);
}

TEST(CastraClientPeers, RefusedSilentAndUnusablePeersEndCleanly)
{
    // A port nobody listens on: bind one, note it, close it.
    quint16 closedPort;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // Connecting to a closed port fails at once. post turns that into an empty optional, while get
    // lets the HttpError out.
    const CastraClient refused(Address{"127.0.0.1", closedPort});
    EXPECT_EQ(runTask(refused.post(Castra::Path::castra, playlist)), std::nullopt);
    EXPECT_THROW(runTask(refused.get<CastraPlayback>(Castra::Path::playback)), HttpError);

    QTcpServer silent; // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const CastraClient quiet(Address{"127.0.0.1", silent.serverPort()}, CastraClientOptions{std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    EXPECT_EQ(runTask(quiet.post(Castra::Path::castra, playlist)), std::nullopt);
    try {
        runTask(quiet.get<CastraPlayback>(Castra::Path::playback));
        ADD_FAILURE() << "a silent peer answered";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
    }

    // A peer that answers a byte at a time, never going quiet for long, ends at the deadline.
    QTcpServer trickling;
    ASSERT_TRUE(trickling.listen(QHostAddress::LocalHost));
    QTimer drip;
    QList<QTcpSocket*> sockets;
    QObject::connect(&trickling, &QTcpServer::newConnection, &trickling, [&] {
        QTcpSocket* socket = trickling.nextPendingConnection();
        // Promises 100000 bytes. At one byte every 50 ms that would take about 5000 seconds, and
        // the gaps stay far below both time limits, so only a limit on the request as a whole can
        // end it.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        sockets.append(socket);
    });
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (QTcpSocket* socket : sockets)
            socket->write(" ");
    });
    drip.start(50);
    const CastraClient slow(Address{"127.0.0.1", trickling.serverPort()},
                            CastraClientOptions{std::chrono::seconds(5), std::chrono::milliseconds(500)});
    try {
        runTask(slow.get<CastraPlayback>(Castra::Path::playback));
        ADD_FAILURE() << "a trickling peer held the request to its end";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
    }

    // A space cannot be part of a host name, so no URL can be built. get reports this as a
    // CastraError instead of an HttpError, and post as the same empty optional it gives for
    // network failures.
    const CastraClient unusable(Address{"bad host", 80});
    EXPECT_EQ(runTask(unusable.post(Castra::Path::castra, playlist)), std::nullopt);
    try {
        runTask(unusable.get<CastraPlayback>(Castra::Path::playback));
        ADD_FAILURE() << "an unusable address was asked";
    } catch (const CastraError& error) {
        EXPECT_EQ(error.code(), CastraError::Code::badEndpoint);
    }
}

TEST(CastraClientPeers, RepliesAreCappedAndRedirectsNotFollowed)
{
    testsupport::LoopbackServer peer;
    // Spaces are legal JSON whitespace and the size is 2 MiB, so the expected TooLarge has to come
    // from the cap and not from parsing.
    peer.serve("/playback", std::string(2 * 1024 * 1024, ' '));
    const CastraClient client(Address{"127.0.0.1", quint16(peer.port())});
    try {
        runTask(client.get<CastraPlayback>(Castra::Path::playback));
        ADD_FAILURE() << "an oversized reply was read";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::TooLarge);
    }

    testsupport::LoopbackServer elsewhere;
    // The redirect target serves a valid record, so a client that followed the redirect would
    // decode it and the throw expected below would not happen.
    elsewhere.serve("/playback", R"({"playlist":{"title":"H","url":"http://l/"},"channel":{"title":"N","urlString":"u"}})");
    testsupport::LoopbackServer::Reply redirect;
    redirect.status = 302;
    redirect.headers.insert({"Location", elsewhere.url("/playback").toString().toStdString()});
    peer.serve("/playback", redirect);
    peer.serve("/castra", redirect);
    EXPECT_THROW(runTask(client.get<CastraPlayback>(Castra::Path::playback)), DecodingError);
    auto answer = runTask(client.post(Castra::Path::castra, playlist));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 302);
    // The count on the second server proves that no request was sent there, which the 302 status
    // alone would not show.
    EXPECT_EQ(elsewhere.requestCount("/playback"), 0u);
}

TEST(CastraAddress, BaseUrlBracketsOnlyIPv6Literals)
{
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ((Address{"tv.local", 80}.baseURLString()), "http://tv.local:80");
    EXPECT_EQ((Address{"::1", 8080}.baseURLString()), "http://[::1]:8080");
    // The percent sign before an IPv6 zone has to be escaped as %25 inside a URL.
    EXPECT_EQ((Address{"fe80::1%eth0", 80}.baseURLString()), "http://[fe80::1%25eth0]:80");
    EXPECT_EQ(CastraClient(Address{"::1", 8080}).url(Castra::Path::castra), QUrl("http://[::1]:8080/castra"));
}
