#include "KitTestSupport.h"

#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/RemoteImageView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"
#include "tests/support/ImageBytes.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

using namespace ui;

namespace {

std::string png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return testsupport::encodedPNG(image);
}

class ImageLoaderTest : public testsupport::TempHomeTest {
protected:
    ImageLoader::Options options()
    {
        ImageLoader::Options o;
        o.timeout = std::chrono::milliseconds(500);
        o.diskFolder = home.cacheHome() + "/mirelo/images";
        return o;
    }
    testsupport::LoopbackServer server;
};

} // namespace

TEST_F(ImageLoaderTest, LoadsScalesAndCachesInMemoryThenOnDisk)
{
    server.serve("/poster.png", png(QSize(400, 600), Qt::red), "image/png");
    ImageLoader loader(options());
    const QUrl url = server.url("/poster.png?token=abc");
    QImage image = testsupport::runTask(loader.load(url, QSize(100, 100)));
    EXPECT_EQ(image.size(), QSize(66, 100)); // fits the box, ratio kept
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(server.requestCount("/poster.png"), 1u);

    testsupport::runTask(loader.load(url, QSize(100, 100)));
    EXPECT_EQ(server.requestCount("/poster.png"), 1u); // memory

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(loader.diskPath(url)), 1000);
    loader.clearMemory();
    QImage again = testsupport::runTask(loader.load(url, QSize(200, 200)));
    EXPECT_EQ(again.size(), QSize(133, 200));
    EXPECT_EQ(server.requestCount("/poster.png"), 1u); // disk
    EXPECT_EQ(QFile::permissions(loader.diskPath(url)) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
}

TEST_F(ImageLoaderTest, PicturesOnTheirWayArriveAfterTheLoaderIsGone)
{
    server.serve("/late.png", testsupport::LoopbackServer::Reply{.body = png(QSize(40, 40), Qt::green), .delayMs = 200});
    const QString file = home.cacheHome() + "/local.png";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(png(QSize(30, 30), Qt::blue)));
    }
    auto loader = std::make_unique<ImageLoader>(options());
    std::vector<QCoro::Task<QImage>> loads;
    for (int i = 0; i < 4; ++i) {
        loads.push_back(loader->load(server.url(QStringLiteral("/late.png?n=%1").arg(i))));
        loads.push_back(loader->loadLocalFile(file, QSize(10, 10)));
    }
    loader.reset();
    for (auto& load : loads)
        EXPECT_FALSE(testsupport::runTask(std::move(load)).isNull());
}

TEST_F(ImageLoaderTest, FailuresThrowWithoutCredentials)
{
    server.serve("/missing.png", testsupport::LoopbackServer::Reply{.status = 404, .body = "no"});
    server.serve("/notimage", std::string("plain text, not an image"));
    server.serve("/slow.png", testsupport::LoopbackServer::Reply{.body = png(QSize(4, 4), Qt::blue), .delayMs = 900});
    ImageLoader loader(options());
    try {
        testsupport::runTask(loader.load(server.url("/missing.png?password=hunter2")));
        FAIL() << "a 404 must fail";
    } catch (const ImageLoadError& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos);
    }
    EXPECT_THROW(testsupport::runTask(loader.load(server.url("/notimage"))), ImageLoadError);
    EXPECT_THROW(testsupport::runTask(loader.load(QUrl("file:///etc/passwd"))), ImageLoadError);
    EXPECT_ANY_THROW(testsupport::runTask(loader.load(server.url("/slow.png"))));
}

TEST_F(ImageLoaderTest, ViewShowsOnlyTheLatestUrl)
{
    server.serve("/old.png", testsupport::LoopbackServer::Reply{.body = png(QSize(8, 8), Qt::red), .contentType = "image/png", .delayMs = 300});
    server.serve("/new.png", png(QSize(8, 8), Qt::green), "image/png");
    ImageLoader loader(options());
    RemoteImageView view(nullptr, &loader);
    view.resize(8, 8);
    view.setPlaceholderSymbol("photo");
    view.setUrl(server.url("/old.png"));
    view.setUrl(server.url("/new.png"));
    QTRY_VERIFY_WITH_TIMEOUT(view.hasImage(), 1000);
    // Once a load of the old address completes, its first answer has arrived too, and was dropped.
    testsupport::runTask(loader.load(server.url("/old.png")));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.image().pixelColor(4, 4), QColor(Qt::green));
}
