// What one peer may take of the companion's server: slow peers are cut off, uploads run side by
// side and are written to disk as they arrive, and the caps answer as they say.
#include "Castra/CastraServer.h"
#include "tests/support/SocketPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct LimitsUploads : CastraServerDelegate {
    std::atomic<int> count = 0;
    void didUploadFile(const QUrl&) override { ++count; }
};

using testsupport::SocketPeer;

const std::string limitsBoundary = "b0undary";

// The request head and the head of a form's only part, whose `bytes` are still to be sent.
std::string formHead(const std::string& path, const std::string& disposition, qint64 bytes)
{
    const std::string partHead = "--" + limitsBoundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n\r\n";
    const qint64 length = qint64(partHead.size()) + bytes + 2 + qint64(limitsBoundary.size()) + 6;
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + limitsBoundary
           + "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" + partHead;
}

std::string uploadHead(qint64 fileBytes)
{
    return formHead("/upload", "name=\"files[]\"; filename=\"slow.m3u\"", fileBytes);
}

// Sends one byte of `bytes` every `pause` until the server answers or closes, or all were sent;
// true when the server ended it first.
bool dripUntilCut(SocketPeer& peer, const std::string& bytes, std::chrono::milliseconds pause, const std::atomic<bool>* stop = nullptr)
{
    for (char byte : bytes) {
        if (peer.heardBack() || !peer.send(std::string(1, byte)))
            return true;
        if (stop && *stop)
            return false;
        std::this_thread::sleep_for(pause);
    }
    return peer.heardBack();
}

class CastraServerLimitsTest : public ::testing::Test {
protected:
    void start(CastraServerOptions options)
    {
        ASSERT_TRUE(folder.isValid());
        server = std::make_unique<CastraServer>(inboxPath(), options);
        server->setDelegate(delegate);
        ASSERT_TRUE(server->start({"127.0.0.1", 0, false}));
        http = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        http->set_read_timeout(10, 0);
    }

    int upload(const std::string& fileName, const std::string& content)
    {
        auto result = http->Post("/upload", httplib::MultipartFormDataItems{{"files[]", content, fileName, "audio/x-mpegurl"}});
        return result ? result->status : -1;
    }

    QString inboxPath() const { return folder.filePath("inbox"); }
    // Files of the upload folder this process holds open: an upload being written, named or not.
    int filesOpenInInbox() const
    {
        int open = 0;
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        for (const QFileInfo& fd : descriptors.entryInfoList(QDir::Files | QDir::System))
            open += fd.symLinkTarget().startsWith(inboxPath() + u'/') ? 1 : 0;
        return open;
    }
    QStringList inbox() const { return QDir(inboxPath()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir folder;
    std::shared_ptr<LimitsUploads> delegate = std::make_shared<LimitsUploads>();
    std::unique_ptr<CastraServer> server;
    std::unique_ptr<httplib::Client> http;
};

} // namespace

TEST_F(CastraServerLimitsTest, SlowHeadersAndIdleBodiesAreCutOffAndHoldNoOneElse)
{
    CastraServerOptions options;
    options.headerTimeout = 500ms;
    options.idleTimeout = 500ms;
    options.connectionThreads = 4;
    start(options);

    // More slow peers than threads, each sending a header byte every 100 ms for up to 20 s.
    const std::string header = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(200, 'x') + "\r\n\r\n";
    std::atomic<int> cut = 0;
    std::vector<std::thread> peers;
    for (int i = 0; i < 6; ++i)
        peers.emplace_back([&, port = server->port()] {
            SocketPeer peer(port);
            if (peer.connected() && dripUntilCut(peer, header, 100ms))
                ++cut;
        });
    auto page = http->Get("/");
    EXPECT_EQ(page ? page->status : -1, 200);
    for (std::thread& peer : peers)
        peer.join();
    EXPECT_EQ(cut, 6);

    // A body that stops arriving ends the exchange, and what had arrived is not kept.
    SocketPeer stalled(server->port());
    ASSERT_TRUE(stalled.send(uploadHead(100000) + std::string(100, 'x')));
    const std::string answer = stalled.answer();
    EXPECT_EQ(answer.rfind("HTTP/1.1 500", 0), 0u) << answer;
    EXPECT_TRUE(inbox().isEmpty()) << inbox().join(", ").toStdString();
    EXPECT_EQ(delegate->count, 0);
}

TEST_F(CastraServerLimitsTest, ASlowUploadDoesNotHoldAnother)
{
    start({});
    std::atomic<bool> otherDone = false;
    bool slowEnded = false;
    std::thread slow([&, port = server->port()] {
        SocketPeer peer(port);
        if (peer.connected() && peer.send(uploadHead(1000)))
            slowEnded = dripUntilCut(peer, std::string(1000, 'x'), 20ms, &otherDone);
    });
    // The slow upload is being written before the other starts.
    const bool underWay = QTest::qWaitFor([&] { return filesOpenInInbox() == 1; }, 10000);
    EXPECT_TRUE(underWay);
    EXPECT_EQ(upload("quick.m3u", "#EXTM3U\n"), 200);
    otherDone = true;
    slow.join();
    EXPECT_FALSE(slowEnded);
    EXPECT_TRUE(QFile::exists(QDir(inboxPath()).filePath("quick.m3u")));
}

TEST_F(CastraServerLimitsTest, CapsAreAnsweredAndKeepNothingPastThem)
{
    CastraServerOptions options;
    options.maxFileBytes = 1000;
    options.maxStoredBytes = 3000;
    options.maxConcurrentUploads = 1;
    start(options);

    EXPECT_EQ(upload("big.m3u", std::string(1001, 'x')), 413);
    EXPECT_TRUE(inbox().isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(upload("list.m3u", std::string(900, 'x')), 200);
    EXPECT_EQ(upload("list.m3u", std::string(400, 'x')), 507);
    EXPECT_EQ(inbox().size(), 3);

    QDir(inboxPath()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(inboxPath()));
    {
        SocketPeer running(server->port());
        ASSERT_TRUE(running.send(uploadHead(500) + "x"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return filesOpenInInbox() == 1; }, 10000));
        EXPECT_EQ(upload("second.m3u", "#EXTM3U\n"), 503);
    }
    // Once the first peer went, the folder emptied by its owner takes files again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return upload("second.m3u", "#EXTM3U\n") == 200; }, 10000));
    EXPECT_EQ(inbox(), QStringList{"second.m3u"});
}

TEST_F(CastraServerLimitsTest, FilesAreTheUsersAlone)
{
    ASSERT_TRUE(QDir().mkpath(inboxPath()));
    ASSERT_TRUE(QFile::setPermissions(inboxPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                       | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                       | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QFile left(QDir(inboxPath()).filePath(".partial-AbC123"));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    start({});
    EXPECT_EQ(upload("mine.m3u", "#EXTM3U\n"), 200);

    EXPECT_EQ(QFileInfo(inboxPath()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(inbox(), QStringList{"mine.m3u"}); // what an interrupted upload left is gone
    const auto filePermissions = QFileInfo(QDir(inboxPath()).filePath("mine.m3u")).permissions();
    EXPECT_EQ(filePermissions & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(CastraServerLimitsTest, FormsForHandlersShareOneMemoryCap)
{
    CastraServerOptions options;
    options.maxHeldFormBytes = 1000;
    start(options);
    std::atomic<int> handled = 0;
    server->handlePost<CastraPlaylist>(Castra::Path::subscribe, [&](auto) { ++handled; });
    const auto post = [&](qint64 dataBytes) {
        const httplib::MultipartFormDataItems form{{"body", R"({"title":"T","url":"http://x/"})", "", ""},
                                                   {"data", std::string(size_t(dataBytes), 'x'), "", ""}};
        auto result = http->Post("/subscribe", form);
        return result ? result->status : -1;
    };

    {
        // A form whose data stops arriving holds what it sent.
        SocketPeer holding(server->port());
        ASSERT_TRUE(holding.send(formHead("/subscribe", "name=\"data\"", 900) + std::string(800, 'x')));
        ASSERT_TRUE(QTest::qWaitFor([&] { return post(300) == 503; }, 10000));
        const int before = handled;
        EXPECT_EQ(post(100), 200);
        EXPECT_EQ(handled, before + 1);
    }
    // Once it went, its bytes are free again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return post(300) == 200; }, 10000));
}
