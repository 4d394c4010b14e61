/*
 * Drives a CastraServer over HTTP on loopback, from the upload page to the files that land in the
 * inbox and the delegate's reports of them. The fixture gives each test a fresh folder, server and
 * client. Refusals are checked twice, by the status the client gets and by what is missing from
 * the folder or the delegate.
 */
#include "Castra/CastraServer.h"
#include "Castra/CastraUploadPage.h"

#include <QDir>
#include <atomic>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <httplib.h>

namespace {

struct Uploads : CastraServerDelegate {
    QList<QUrl> files;
    void didUploadFile(const QUrl& fileURL) override { files.append(fileURL); }
};

class CastraUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(folder.filePath("inbox")));
        // Only the first option is given, 65536 bytes; the 102400-byte bodies sent below go past
        // it and are answered 413.
        server = std::make_unique<CastraServer>(folder.filePath("inbox"), CastraServerOptions{64 * 1024});
        server->setDelegate(delegate);
        // Port 0 lets the system pick a free port, so the client can be made only once the server
        // has started and knows its port.
        ASSERT_TRUE(server->start({"127.0.0.1", 0, false}));
        http = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    int upload(const std::string& fileName, const std::string& content)
    {
        auto result = http->Post("/upload", httplib::MultipartFormDataItems{{"files[]", content, fileName, "audio/x-mpegurl"}});
        // No answer at all gives -1, which matches no HTTP status, so a broken connection fails
        // the comparison instead of crashing it.
        return result ? result->status : -1;
    }

    // Hidden files are listed too, so a leftover dot file would break the exact comparisons.
    QStringList inbox() const { return QDir(folder.filePath("inbox")).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    std::shared_ptr<Uploads> delegate = std::make_shared<Uploads>();
    std::unique_ptr<CastraServer> server;
    std::unique_ptr<httplib::Client> http;
};

} // namespace

TEST_F(CastraUploadTest, PageOffersAFormAndListsNoFiles)
{
    QFile existing(folder.filePath("inbox/secret.m3u"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    auto page = http->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("multipart/form-data"), std::string::npos);
    EXPECT_EQ(page->body.find("secret"), std::string::npos);
}

TEST_F(CastraUploadTest, PlaylistFilesAreStoredAndReported)
{
    EXPECT_EQ(upload("A.M3U", "#EXTM3U\n"), 200);
    // The wait runs the event loop, as the report to the delegate may come later than the HTTP
    // answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->files.size() == 1; }, 10000));
    const QUrl stored = delegate->files.front();
    EXPECT_TRUE(stored.isLocalFile());
    EXPECT_EQ(QFileInfo(stored.toLocalFile()).fileName(), "A.M3U");
    QFile file(stored.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "#EXTM3U\n");

    EXPECT_EQ(upload("A.M3U", "second"), 200); // never replaces the first
    EXPECT_EQ(upload("list.txt", "x"), 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->files.size() == 3; }, 10000));
    // The listing is sorted by name, and a space sorts before a dot, so "A (2).M3U" precedes
    // "A.M3U".
    EXPECT_EQ(inbox(), (QStringList{"A (2).M3U", "A.M3U", "list.txt"}));
}

TEST_F(CastraUploadTest, OtherKindsEscapesAndOversizeBodiesAreRefused)
{
    EXPECT_EQ(upload("x.m3u8", "#EXTM3U\n"), 403);
    EXPECT_EQ(upload("../x.m3u", "#EXTM3U\n"), 200);
    // Backslashes part folders just as slashes do, and the leading dot goes too: this one is
    // stored as "hidden.m3u".
    EXPECT_EQ(upload("..\\..\\.hidden.m3u", "#EXTM3U\n"), 200);
    EXPECT_EQ(upload("big.m3u", std::string(100 * 1024, 'x')), 413);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->files.size() == 2; }, 10000));
    EXPECT_EQ(inbox(), (QStringList{"hidden.m3u", "x.m3u"}));
    EXPECT_FALSE(QFile::exists(folder.filePath("x.m3u")));

    std::atomic<int> calls = 0;
    server->handlePost<CastraPlaylist>(Castra::Path::subscribe, [&](auto) { ++calls; });
    // The size cap holds for forms meant for a handler as well, and the handler is not called for
    // a refused one.
    auto big = http->Post("/subscribe", httplib::MultipartFormDataItems{{"data", std::string(100 * 1024, 'x'), "", ""}});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(calls, 0);
}

TEST(CastraUploadPageNames, SafeNames)
{
    EXPECT_EQ(CastraUploadPage::safeFileName("../../etc/passwd.txt"), "passwd.txt");
    // Control characters are dropped, not replaced: the newline and the byte 1 leave "ab.m3u".
    EXPECT_EQ(CastraUploadPage::safeFileName("a\nb\x01.m3u"), "ab.m3u");
    EXPECT_EQ(CastraUploadPage::safeFileName("..."), "upload");
    EXPECT_TRUE(CastraUploadPage::acceptsFileName("A.Txt"));
    EXPECT_FALSE(CastraUploadPage::acceptsFileName("m3u"));
}
