#include "KitTestSupport.h"

#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/RemoteImageView.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempHome.h"

#include <QSignalSpy>
#include <QTest>

using namespace ui;

namespace {
class RemoteImageViewTest : public testsupport::TempHomeTest {
protected:
    QString writePng(const QString& name, QColor color)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = home.path() + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
};
} // namespace

TEST_F(RemoteImageViewTest, PickedFileShowsAndReloadsFromDisk)
{
    ImageLoader loader;
    RemoteImageView view(nullptr, &loader);
    view.resize(16, 16);
    const QString path = writePng("logo.png", Qt::red);
    QSignalSpy loaded(&view, &RemoteImageView::loaded);
    view.setLocalFile(path);
    ASSERT_TRUE(loaded.count() == 1 || loaded.wait(10000));
    EXPECT_EQ(view.image().pixelColor(8, 8), QColor(Qt::red));

    // Rewritten in place: the memory copy would keep red; a reload reads the file again.
    writePng("logo.png", Qt::blue);
    view.setLocalFile(path);
    EXPECT_EQ(view.image().pixelColor(8, 8), QColor(Qt::red));
    const int before = int(loaded.count());
    view.reloadFromDisk();
    ASSERT_TRUE(loaded.count() > before || loaded.wait(10000));
    EXPECT_EQ(view.image().pixelColor(8, 8), QColor(Qt::blue));

    QSignalSpy failed(&view, &RemoteImageView::failed);
    view.setLocalFile(home.path() + "/missing.png");
    ASSERT_TRUE(failed.count() == 1 || failed.wait(10000));
    EXPECT_FALSE(view.hasImage());
}

TEST_F(RemoteImageViewTest, AnimatedPicturePlaysOnlyWhenAsked)
{
    const QString gif = testsupport::media::make("bars.gif", {"-f", "lavfi", "-i", "testsrc2=size=32x32:rate=10", "-t", "1"});
    ImageLoader loader;
    RemoteImageView view(nullptr, &loader);
    view.resize(32, 32);
    QSignalSpy loaded(&view, &RemoteImageView::loaded);
    view.setLocalFile(gif);
    ASSERT_TRUE(loaded.count() == 1 || loaded.wait(10000));
    EXPECT_FALSE(view.isAnimating());
    view.setAnimates(true);
    EXPECT_TRUE(view.isAnimating());
    view.setAnimates(false);
    EXPECT_FALSE(view.isAnimating());

    // A still picture never plays.
    RemoteImageView still(nullptr, &loader);
    still.setAnimates(true);
    QSignalSpy stillLoaded(&still, &RemoteImageView::loaded);
    still.setLocalFile(writePng("still.png", Qt::green));
    ASSERT_TRUE(stillLoaded.count() == 1 || stillLoaded.wait(10000));
    EXPECT_FALSE(still.isAnimating());
}

// A picture with clear edges casts a shadow of its own outline, offset down: darker just below it
// than just above, nothing under a view without one.
TEST_F(RemoteImageViewTest, APictureCastsTheShadowOfItsOutline)
{
    ImageLoader loader;
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    QPalette white = backdrop.palette();
    white.setColor(QPalette::Window, Qt::white);
    backdrop.setPalette(white);
    backdrop.resize(100, 100);
    // A 60 × 30 band of red, with clear space above and below it in a square picture.
    QImage logo(60, 60, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 15; y < 45; ++y)
        for (int x = 0; x < 60; ++x)
            logo.setPixelColor(x, y, Qt::red);
    const QString path = home.path() + "/band.png";
    ASSERT_TRUE(logo.save(path, "PNG"));

    RemoteImageView view(&backdrop, &loader);
    view.setContentMode(RemoteImageView::ContentMode::AspectFit);
    view.setGeometry(20, 20, 60, 60);
    QSignalSpy loaded(&view, &RemoteImageView::loaded);
    view.setLocalFile(path);
    ASSERT_TRUE(loaded.count() == 1 || loaded.wait(10000));
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    const QImage plain = backdrop.grab().toImage();
    EXPECT_EQ(plain.pixelColor(50, 20 + 46), QColor(Qt::white)) << "no shadow unless asked";

    view.setImageShadow(ShadowPainter::Shadow{QColor(0, 0, 0, 84), 2, QPointF(0, 1), std::nullopt});
    const QImage shaded = backdrop.grab().toImage();
    const int below = qGray(shaded.pixel(50, 20 + 46));
    const int above = qGray(shaded.pixel(50, 20 + 13));
    EXPECT_LT(below, 250) << "the band's shadow falls just below it";
    EXPECT_LT(below, above) << "a point down: more below than above";
    EXPECT_EQ(shaded.pixelColor(50, 20 + 30), QColor(Qt::red)) << "the picture lies over its shadow";
}
