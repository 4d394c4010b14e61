// The OpenGL video output, picture-in-picture and the player view controller, under xvfb.
#include "Orvane/engine/MPVNames.h"
#include "Orvane/video/MPVOGLHelper.h"
#include "Orvane/video/MPVOGLPiPViewController.h"
#include "Orvane/video/MPVSoftwareViewController.h"
#include "Orvane/video/MPVVideoSurface.h"
#include "Orvane/video/QVPlayerViewController.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempHome.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <cmath>

#include <gtest/gtest.h>

using namespace orvane;
using orvanetest::waitUntil;

namespace {
class VideoOutputTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a display: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    }
    orvanetest::ScopedPlayerStorage storage;
};

bool playing(QVPlayerViewController& controller)
{
    // Loaded, not just unpaused: a reset leaves the old state until the file is in.
    return controller.player().info()->state() == PlaybackState::playing && controller.player().info()->videoSize().width > 0;
}
} // namespace

TEST_F(VideoOutputTest, RedClipReadsRedInTheFrameBuffer)
{
    QVPlayerViewController controller;
    controller.resize(320, 240);
    controller.show();
    ASSERT_TRUE(controller.isViewLoaded());
    ASSERT_TRUE(controller.contentViewController()->errorText().isEmpty())
        << controller.contentViewController()->errorText().toStdString();
    controller.play({QUrl::fromLocalFile(testsupport::media::redClip())}, std::nullopt);
    auto* surface = controller.contentViewController()->surface();
    ASSERT_TRUE(waitUntil([&] { return surface->isVisible() && surface->framesPainted() > 2; }, 8000));
    const QImage frame = surface->grabFramebuffer();
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_GT(centre.red(), 200) << centre.name().toStdString();
    EXPECT_LT(centre.green(), 60);
    EXPECT_LT(centre.blue(), 60);
}

TEST_F(VideoOutputTest, FramesKeepRenderingWhileTheGUIThreadIsBusy)
{
    QVPlayerViewController controller;
    controller.resize(320, 240);
    controller.show();
    controller.play({QUrl::fromLocalFile(testsupport::media::multiTrackClip())}, std::nullopt);
    MPVOGLHelper* helper = controller.contentViewController()->helper();
    ASSERT_TRUE(waitUntil([&] { return helper->framesRendered() > 2; }, 8000));
    ASSERT_TRUE(helper->rendersOffTheGUIThread()) << "this display offers no OpenGL off the GUI thread";

    // The GUI thread handles no event here: only a render elsewhere can add frames.
    const quint64 before = helper->framesRendered();
    QElapsedTimer busy;
    busy.start();
    while (helper->framesRendered() == before && busy.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_GT(helper->framesRendered(), before);

    // The surface shows what was rendered meanwhile.
    auto* surface = controller.contentViewController()->surface();
    const quint64 painted = surface->framesPainted();
    ASSERT_TRUE(waitUntil([&] { return surface->framesPainted() > painted; }, 8000));
}

TEST_F(VideoOutputTest, PictureInPictureOpensAndClosesWithoutLosingTheStream)
{
    QVPlayerViewController controller;
    controller.allowsPictureInPicturePlayback = true;
    controller.resize(320, 240);
    controller.show();
    controller.play({QUrl::fromLocalFile(testsupport::media::multiTrackClip())}, std::nullopt);
    auto* content = controller.contentViewController();
    ASSERT_TRUE(waitUntil([&] { return content->pipController() != nullptr && playing(controller); }, 8000));
    content->player().pause(); // a still picture: what PiP shows must match the screen

    controller.startPictureInPicture();
    auto* pip = content->pipController();
    ASSERT_TRUE(pip->isPictureInPictureActive());
    const quint64 before = content->helper()->framesRendered();
    content->player().play();
    ASSERT_TRUE(waitUntil([&] { return pip->surface()->framesPainted() > 2; }, 8000));
    EXPECT_GT(content->helper()->framesRendered(), before);
    pip->stopPictureInPicture();
    EXPECT_FALSE(pip->isPictureInPictureActive());
    const quint64 afterClose = content->helper()->framesRendered();
    ASSERT_TRUE(waitUntil([&] { return content->helper()->framesRendered() > afterClose + 2; }, 8000));
    EXPECT_TRUE(playing(controller));

    // Range: a seekable file has its duration in whole seconds.
    EXPECT_EQ(content->pictureInPictureTimeRangeForPlayback().duration, 3.0);
    EXPECT_FALSE(content->pictureInPictureIsPlaybackPaused());
    content->pictureInPictureSetPlaying(false);
    EXPECT_TRUE(content->pictureInPictureIsPlaybackPaused());
}

TEST_F(VideoOutputTest, SkipByIntervalSeeksWholeSecondsAndNothingWhileStopped)
{
    orvanetest::LogCapture logs;
    QVPlayerViewController controller;
    controller.resize(160, 120);
    controller.show();
    auto* content = controller.contentViewController();
    bool completed = false;
    content->pictureInPictureSkipByInterval(10.4, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(std::isinf(content->pictureInPictureTimeRangeForPlayback().duration)); // nothing known: live
    controller.play({QUrl::fromLocalFile(testsupport::media::testClip())}, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return playing(controller); }, 8000));
    content->pictureInPictureSkipByInterval(-1.6, [] {});
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: seek -- [\"-2.0\", \"relative+exact\"]"); }));
    int seeks = 0;
    for (const QString& line : logs.lines())
        seeks += line.contains("Run command: seek") ? 1 : 0;
    EXPECT_EQ(seeks, 1); // the one while stopped sent nothing
}

TEST_F(VideoOutputTest, ControlsActOnlyOnLaterChanges)
{
    orvanetest::LogCapture logs;
    QVPlayerViewController controller;
    auto* controls = controller.player().playctrlInfo()->observed();
    controls->setVideoProgress(0.5); // before load: not acted on
    controller.resize(160, 120);
    controller.show();
    controller.play({QUrl::fromLocalFile(testsupport::media::testClip())}, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return playing(controller); }, 8000));
    controls->setPause(true);
    EXPECT_EQ(controller.player().npc().playerState(), MPVPlayer::PlayerState::paused);
    controls->setVideoProgress(0.74); // 1.48 s of 2 s: a whole second
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: seek -- [\"1.0\", \"absolute+exact\"]"); }));
    EXPECT_FALSE(logs.contains("\"0.5\"") || logs.contains("[\"1.0\", \"absolute+exact\"]\n"));
}

TEST_F(VideoOutputTest, ClosingWithARepaintQueuedIsClean)
{
    for (int i = 0; i < 3; ++i) {
        auto* controller = new QVPlayerViewController;
        controller->resize(160, 120);
        controller->show();
        controller->play({QUrl::fromLocalFile(testsupport::media::testClip())}, std::nullopt);
        auto* helper = controller->contentViewController()->helper();
        ASSERT_TRUE(waitUntil([&] { return helper->framesRendered() > 0; }, 8000));
        QMetaObject::invokeMethod(helper, [helper] { helper->requestRender(); }, Qt::QueuedConnection);
        controller->contentViewController()->surface()->update();
        delete controller; // the queued render and repaint must find nothing
        QCoreApplication::processEvents();
    }
}

TEST_F(VideoOutputTest, SoftwareOutputDrawsTheRedClipWithoutOpenGL)
{
    MPVPlayer player;
    MPVSoftwareViewController output(player);
    output.resize(160, 120);
    output.show();
    ASSERT_TRUE(output.errorText().isEmpty()) << output.errorText().toStdString();
    player.play({[] {
        NowPlayableStaticMetadata meta;
        meta.assetURL = QUrl::fromLocalFile(testsupport::media::redClip());
        return meta;
    }()}, 0);
    ASSERT_TRUE(waitUntil([&] { return output.framesRendered() > 2 && output.frame().pixelColor(80, 60).red() > 100; }, 8000));
    const QColor centre = output.frame().pixelColor(80, 60);
    EXPECT_GT(centre.red(), 200) << centre.name().toStdString();
    EXPECT_LT(centre.green(), 60);
    output.teardown();
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::shutDown; }));
}
