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
