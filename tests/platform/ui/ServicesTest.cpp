#include "KitTestSupport.h"

#include "platform/ui/core/Window.h"
#include "platform/ui/services/Device.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/services/OrientationLock.h"
#include "platform/ui/services/Pasteboard.h"

#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>

using namespace ui;

TEST(HapticTest, ImpactsReachTheInstalledEngineOnly)
{
    struct Counter : Haptic::Engine {
        std::vector<Haptic::Style> styles;
        void impact(Haptic::Style style) override { styles.push_back(style); }
    } counter;
    Haptic::impact(Haptic::Style::Light); // the silent default
    Haptic::setEngine(&counter);
    Haptic::impact(Haptic::Style::Soft);
    Haptic::impact(Haptic::Style::Rigid);
    Haptic::setEngine(nullptr);
    Haptic::impact(Haptic::Style::Heavy);
    EXPECT_EQ(counter.styles, (std::vector<Haptic::Style>{Haptic::Style::Soft, Haptic::Style::Rigid}));
}

TEST(PasteboardTest, UrlThenTextEachReplaceTheContents)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    Pasteboard::copy(QUrl("http://example.invalid/list.m3u?username=u"));
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList{"text/uri-list"}); // a URL, not a text
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl("http://example.invalid/list.m3u?username=u")});
    Pasteboard::copy(QString("plain words"));
    data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasText());
    EXPECT_FALSE(data->hasUrls());
    EXPECT_EQ(data->text(), "plain words");
}

TEST(OrientationLockTest, LandscapeMakesTheWindowFullScreenAndPortraitRestoresIt)
{
    auto& lock = OrientationLock::shared();
    EXPECT_EQ(lock.supportedOrientations(), OrientationLock::Portrait);
    QSignalSpy geometry(&lock, &OrientationLock::geometryUpdateRequested);
    QSignalSpy rotations(&lock, &OrientationLock::rotationAttempted);

    OrientationLock::set(OrientationLock::Portrait); // no visible window: only the rotation attempt
    EXPECT_EQ(geometry.count(), 0);
    EXPECT_EQ(rotations.count(), 1);

    Window window(new ViewController);
    window.show();
    OrientationLock::set(OrientationLock::LandscapeRight);
    EXPECT_EQ(lock.supportedOrientations(), 8);
    EXPECT_EQ(geometry.count(), 1);
    EXPECT_EQ(geometry.last().at(1).toInt(), 8);
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
    OrientationLock::set(OrientationLock::LandscapeRight); // the same mask runs the steps again
    EXPECT_EQ(geometry.count(), 2);
    OrientationLock::reset();
    EXPECT_EQ(lock.supportedOrientations(), 2);
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(rotations.count(), 4);
}

TEST(DeviceTest, DesktopTakesTheTabletValues)
{
    EXPECT_EQ(Device::idiomName(), "iPad");
    EXPECT_EQ(conditionalLayout<int>(12, 6), 12);
    EXPECT_EQ(conditionalLayout<int>(12, 6, 9), 9);
    EXPECT_EQ(conditionalLayout<qreal>(870, 640), 870);
    QWidget narrow;
    narrow.resize(390, 800);
    QWidget wide;
    wide.resize(1024, 800);
    EXPECT_EQ(regularPadLayout(1, 2, &wide), 1);
    EXPECT_EQ(regularPadLayout(1, 2, &narrow), 2);
    int ran = 0;
    conditionalAction([&] { ran = 1; }, [&] { ran = 2; });
    EXPECT_EQ(ran, 2);
}
