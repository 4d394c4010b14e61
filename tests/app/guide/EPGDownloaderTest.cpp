#include "app/guide/download/EPGDownloader.h"
#include "app/guide/records/EPGError.h"

#include "tests/app/guide/support/GuideFixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testsupport::LoopbackServer;
using testsupport::runTask;

namespace {

class EPGDownloaderTest : public testsupport::TempHomeTest {
protected:
    EPGDownloader::Options options() const
    {
        EPGDownloader::Options o;
        o.cachesFolder = QDir(home.cacheHome()).filePath(QStringLiteral("mirelo"));
        o.timeout = std::chrono::milliseconds(1000);
        return o;
    }

    static LoopbackServer::Reply reply(std::string body, std::string type,
                                       std::multimap<std::string, std::string> headers = {}, int status = 200)
    {
        LoopbackServer::Reply r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = std::move(type);
        r.headers = std::move(headers);
        return r;
    }

    QStringList cacheFiles() const { return QDir(options().cachesFolder).entryList(QDir::Files); }

    LoopbackServer server;
    const QByteArray xml = guidetest::smallGuide();
};

std::string str(const QByteArray& bytes) { return bytes.toStdString(); }

TEST_F(EPGDownloaderTest, RecognisesEachFormatAndWritesOneFilePerSource)
{
    struct Case {
        const char* path;
        LoopbackServer::Reply reply;
    };
    const Case cases[] = {
        {"/guide.xml", reply(str(xml), "text/plain")},
        {"/guide.XML", reply(str(xml), "text/plain")},
        {"/guide.xml.gz", reply(str(guidetest::gzip(xml)), "application/octet-stream")},
        {"/guide.xz", reply(str(guidetest::xz(xml)), "application/octet-stream")},
        {"/gzip-named.xz", reply(str(guidetest::gzip(xml)), "application/octet-stream")},
        {"/noext", reply(str(guidetest::xz(xml)), "application/x-xz",
                         {{"Content-Disposition", "attachment; filename=\"../../../escape.xz\""}})},
        {"/noext-gzip", reply(str(guidetest::gzip(xml)), "application/gzip")},
        {"/xmltv.php", reply(str(xml), "application/xml; charset=utf-8")},
    };
    const QString expectedChecksum = QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Md5).toHex());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.serve(c.path, c.reply);
        const QUrl url = server.url(QString::fromLatin1(c.path));
        EPGDownloader downloader(EPG::TVG::withURL(url), options());
        const auto result = runTask(downloader.download());
        ASSERT_TRUE(result.xmlURL);
        const QString expectedName = QString::fromLatin1(
            QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Md5).toHex()) + ".epg.xml";
        EXPECT_EQ(QFileInfo(*result.xmlURL).fileName(), expectedName);
        QFile file(*result.xmlURL);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), xml);
        EXPECT_EQ(result.checksum, expectedChecksum);
        EXPECT_EQ(cacheFiles(), QStringList{expectedName}) << "no temporary or suggested file is left";
        downloader.clean();
        EXPECT_TRUE(cacheFiles().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("escape.xz"))));
}

TEST_F(EPGDownloaderTest, RefusesAnswersThatAreNotAGuide)
{
    LoopbackServer::Reply truncated = reply(str(guidetest::gzip(xml).left(60)), "application/gzip");
    LoopbackServer::Reply noType;
    noType.contentType = "";
    noType.body = str(xml);
    struct Case {
        const char* path;
        LoopbackServer::Reply reply;
        EPGError::Kind kind;
    };
    const Case cases[] = {
        {"/page", reply("<html>portal</html>", "text/html"), EPGError::Kind::unsupportedEPGFileFormat},
        {"/truncated.gz", truncated, EPGError::Kind::unpackFailed},
        {"/empty.xz", reply("", "application/x-xz"), EPGError::Kind::unpackFailed},
        {"/html-named.gz", reply("<html>not gzip</html>", "text/html"), EPGError::Kind::unpackFailed},
        {"/error.xml", reply("<html>oops</html>", "text/html", {}, 500), EPGError::Kind::httpStatus},
        {"/missing.gz", reply("gone", "text/plain", {}, 404), EPGError::Kind::httpStatus},
        {"/untyped", noType, EPGError::Kind::unkownEPGMineType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.serve(c.path, c.reply);
        EPGDownloader downloader(EPG::TVG::withURL(server.url(QString::fromLatin1(c.path))), options());
        try {
            runTask(downloader.download());
            ADD_FAILURE() << "expected an error";
        } catch (const EPGError& error) {
            EXPECT_EQ(error.kind(), c.kind) << error.what();
        }
        EXPECT_TRUE(cacheFiles().isEmpty()) << cacheFiles().join(", ").toStdString();
        downloader.clean(); // nothing to clean after a failure
    }
}

TEST_F(EPGDownloaderTest, NotModifiedIsHandledBeforeUnpackingForEveryKind)
{
    for (const char* path : {"/cond.xml", "/cond.xml.gz", "/cond.xz", "/cond-noext"}) {
        SCOPED_TRACE(path);
        server.route("*", path, [](const LoopbackServer::Request& request) {
            LoopbackServer::Reply r;
            if (request.header("If-None-Match") == "\"v7\"") {
                r.status = 304;
                r.headers.insert({"ETag", "\"v7\""});
            } else {
                r.status = 200;
                r.body = "unexpected";
            }
            return r;
        });
        EPG::TVG tvg = EPG::TVG::withURL(server.url(QString::fromLatin1(path)));
        tvg.response = EPG::HttpResponse{200, QStringLiteral("\"v7\"")};
        EPGDownloader downloader(tvg, options());
        const auto result = runTask(downloader.download());
        EXPECT_TRUE(result.notModified());
        EXPECT_FALSE(result.xmlURL);
        EXPECT_TRUE(cacheFiles().isEmpty());
    }
    server.serve("/plain.xml", reply(str(xml), "text/xml", {{"ETag", "\"abc\""}}));
    EPGDownloader fresh(EPG::TVG::withURL(server.url("/plain.xml")), options());
    const auto result = runTask(fresh.download());
    EXPECT_EQ(result.etag(), QStringLiteral("\"abc\""));
    EXPECT_EQ(server.requests("/plain.xml").front().header("If-None-Match"), "") << "no stored ETag, no condition";
}

TEST_F(EPGDownloaderTest, UnpackingStopsAtTheOutputCap)
{
    server.serve("/big.xml.gz", reply(str(guidetest::gzip(QByteArray(200000, ' ') + xml)), "application/gzip"));
    EPGDownloader::Options capped = options();
    capped.limits.maxOutputBytes = 100000;
    EPGDownloader downloader(EPG::TVG::withURL(server.url("/big.xml.gz")), capped);
    try {
        runTask(downloader.download());
        FAIL() << "expected the cap to stop the unpacking";
    } catch (const EPGError& error) {
        EXPECT_EQ(error.kind(), EPGError::Kind::tooLarge);
    }
    EXPECT_TRUE(cacheFiles().isEmpty());
}

TEST_F(EPGDownloaderTest, SuggestedNamesOnlyGiveAnExtension)
{
    EXPECT_EQ(EPGDownloader::suggestedExtension("attachment; filename=\"../../etc/guide.XZ\""), "xz");
    EXPECT_EQ(EPGDownloader::suggestedExtension("attachment; filename*=UTF-8''a%2Fb.gz"), "gz");
    EXPECT_EQ(EPGDownloader::suggestedExtension("attachment; filename=\"..\\\\x.xml\""), "xml");
    EXPECT_EQ(EPGDownloader::suggestedExtension("inline"), "");
    EXPECT_EQ(EPGDownloader::pathExtension("/a.b/guide"), "");
    EXPECT_EQ(EPGDownloader::pathExtension("/guide.xml.GZ"), "gz");
}

} // namespace
