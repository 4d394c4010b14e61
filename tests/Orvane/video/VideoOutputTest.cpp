// The video outputs (OpenGL and raster), picture-in-picture and the player view controller,
// under xvfb; the raster output also on Qt's offscreen platform, which has no OpenGL.
#include "Orvane/engine/MPVNames.h"
#include "Orvane/video/MPVOGLHelper.h"
#include "Orvane/video/MPVOGLPiPViewController.h"
#include "Orvane/video/MPVSoftwareRenderer.h"
#include "Orvane/video/MPVSoftwareViewController.h"
#include "Orvane/video/MPVVideoSurface.h"
#include "Orvane/video/OSDTapCatcher.h"
#include "Orvane/video/OSDView.h"
#include "Orvane/video/PlaybackFailedView.h"
#include "Orvane/video/QVPlayerViewController.h"
#include "Orvane/video/VideoOutputChoice.h"

#include "platform/ui/theme/Animation.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QThread>

#include <cmath>

#include <gtest/gtest.h>

using namespace orvane;
using orvanetest::waitUntil;

namespace {
// The tests set this before they build a QVPlayerViewController and keep it set while that
// controller lives, because the output is picked from it. A value set after the controller has
// made its choice would test nothing.
const char* const outputVariable = "MIRELO_VIDEO_OUTPUT";
using testsupport::ScopedVariable;

// Base for the tests that need an X display. Its members are built before SetUp runs and outlive
// the test body, so the player storage is in place before a controller is made and still there
// when that controller is destroyed.
class VideoOutputTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so on another platform these
        // tests are reported as skipped, not failed.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a display: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    }
    orvanetest::ScopedPlayerStorage storage;
};

// Each output, picked through the variable the application reads.
class EachVideoOutputTest : public VideoOutputTest, public ::testing::WithParamInterface<VideoOutputKind> {
protected:
    // The variable is set while the fixture is being constructed, ahead of SetUp and the test
    // body, so a controller built in the body already finds it.
    EachVideoOutputTest() : output_(outputVariable, GetParam() == VideoOutputKind::openGL ? "gl" : "raster") {}

private:
    ScopedVariable output_;
};

// GoogleTest appends the result to the test name, as in
// EachVideoOutputTest.RedClipOverLoopbackFillsThePicture/Raster. It must be unique for each
// parameter and hold only letters, digits and underscores.
std::string outputName(const ::testing::TestParamInfo<VideoOutputKind>& info)
{
    return info.param == VideoOutputKind::openGL ? "OpenGL" : "Raster";
}

bool playing(QVPlayerViewController& controller)
{
    // Loaded, not just unpaused: a reset leaves the old state until the file is in.
    return controller.player().info()->state() == PlaybackState::playing && controller.player().info()->videoSize().width > 0;
}

// What the surface shows, read back the way its kind allows.
QImage shown(VideoFrameView* surface)
{
    // An OpenGL surface is read from its framebuffer; the raster one is an ordinary widget that
    // can be painted into a pixmap. Both images are in device pixels, so sizes compared with them
    // must be multiplied by the device pixel ratio.
    if (auto* gl = qobject_cast<MPVVideoSurface*>(surface->widget()))
        return gl->grabFramebuffer();
    return surface->widget()->grab().toImage();
}

// The limits leave room for lossy encoding and the conversion between YUV and RGB, which seldom
// give back exactly 255, 0, 0. A pixel of 253, 1, 0 passes, while a blended edge such as 128, 0, 0
// is neither red nor black.
bool isRed(const QColor& colour) { return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60; }
bool isBlack(const QColor& colour) { return colour.red() < 30 && colour.green() < 30 && colour.blue() < 30; }

QUrl served(testsupport::LoopbackServer& server, const QString& path)
{
    QFile file(path);
    // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    server.serve("/clip.mp4", file.readAll().toStdString(), "video/mp4");
    return server.url(QStringLiteral("/clip.mp4"));
}

// Red for long enough to pause, resize and look.
QString longRedClip()
{
    // 320x240 at 25 frames a second for 10 seconds makes 250 identical frames, so the moment at
    // which a test looks does not matter. The letterbox test relies on the 4:3 shape for the
    // places of its bars.
    return testsupport::media::make(QStringLiteral("red10s.mp4"), {"-f", "lavfi", "-i", "color=c=red:size=320x240:rate=25:duration=10",
                                                                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}
} // namespace

TEST(VideoOutputChoiceTest, HardwareOpenGLOnlyUnlessAskedAndNeverWithoutOpenGL)
{
    const QString intel = QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
    const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    // renderer is the OpenGL renderer's name, and nullopt stands for having no OpenGL at all.
    struct Case {
        QString requested;
        bool softwareForced;
        std::optional<QString> renderer;
        VideoOutputKind expected;
    };
    // Read together, the rows give an order of precedence. A missing renderer means raster even
    // for a request of gl. After that a known request wins over both the forced flag and the
    // renderer's name, with case and outer spaces ignored. Without a known request, the forced
    // flag or a software renderer's name gives raster, and a hardware renderer gives OpenGL.
    const Case cases[] = {
        {"", false, intel, VideoOutputKind::openGL},
        {"", false, llvmpipe, VideoOutputKind::raster},
        {"", false, QStringLiteral("softpipe"), VideoOutputKind::raster},
        {"", false, QStringLiteral("Software Rasterizer"), VideoOutputKind::raster},
        {"", true, intel, VideoOutputKind::raster},
        {"", false, std::nullopt, VideoOutputKind::raster},
        {"gl", false, llvmpipe, VideoOutputKind::openGL},
        {" GL ", true, llvmpipe, VideoOutputKind::openGL},
        {"gl", false, std::nullopt, VideoOutputKind::raster}, // nothing to draw through
        {"raster", false, intel, VideoOutputKind::raster},
        {"vulkan", false, intel, VideoOutputKind::openGL}, // an unknown value decides nothing
        {"vulkan", false, llvmpipe, VideoOutputKind::raster},
    };
    for (const Case& c : cases) {
        // The rows share one EXPECT line, so the trace is what tells a failing row from the
        // others.
        SCOPED_TRACE((c.requested + " / " + c.renderer.value_or("none")).toStdString() + (c.softwareForced ? " / forced" : ""));
        EXPECT_EQ(chooseVideoOutput({c.requested, c.softwareForced, c.renderer}), c.expected);
    }
}

TEST_F(VideoOutputTest, ForcedSoftwareOpenGLDrawsThroughTheRasterOutputUnlessOpenGLIsAsked)
{
    // LIBGL_ALWAYS_SOFTWARE makes Mesa use its software renderer. It stays set for both passes, so
    // the requested output is the one thing that differs between them.
    const ScopedVariable software("LIBGL_ALWAYS_SOFTWARE", "1");
    for (const char* requested : {"", "gl"}) {
        SCOPED_TRACE(requested);
        const ScopedVariable output(outputVariable, requested);
        // A new controller in each pass, since the choice belongs to the controller and has to be
        // made again under the new value.
        QVPlayerViewController controller;
        EXPECT_EQ(controller.contentViewController()->outputKind(), *requested ? VideoOutputKind::openGL : VideoOutputKind::raster);
    }
}

TEST_P(EachVideoOutputTest, RedClipOverLoopbackFillsThePicture)
{
    testsupport::LoopbackServer server;
    QVPlayerViewController controller;
    controller.resize(320, 240);
    controller.show();
    // Nothing has run the event loop yet, so show() itself must have loaded the view. The
    // content's output kind and error text can then be checked before anything plays.
    ASSERT_TRUE(controller.isViewLoaded());
    auto* content = controller.contentViewController();
    EXPECT_EQ(content->outputKind(), GetParam());
    ASSERT_TRUE(content->errorText().isEmpty()) << content->errorText().toStdString();
    controller.play({served(server, testsupport::media::redClip())}, std::nullopt);
    VideoFrameView* surface = content->surface();
    // Visibility alone is not enough: the surface could be shown and still empty. Waiting for a
    // third painted frame keeps the sample below from being taken before the video has arrived.
    ASSERT_TRUE(waitUntil([&] { return surface->widget()->isVisible() && surface->framesPainted() > 2; }));
    const QImage frame = shown(surface);
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_TRUE(isRed(centre)) << centre.name().toStdString();
}

TEST_P(EachVideoOutputTest, FramesKeepRenderingWhileTheGUIThreadIsBusy)
{
    QVPlayerViewController controller;
    controller.resize(320, 240);
    controller.show();
    controller.play({QUrl::fromLocalFile(testsupport::media::multiTrackClip())}, std::nullopt);
    auto* content = controller.contentViewController();
    // Playback must be running before the GUI thread is blocked, because loading the clip may
    // itself need events to be handled.
    ASSERT_TRUE(waitUntil([&] { return content->framesRendered() > 2; }));
    if (GetParam() == VideoOutputKind::openGL) {
        ASSERT_TRUE(content->helper()->rendersOffTheGUIThread()) << "this display offers no OpenGL off the GUI thread";
    }

    // The GUI thread handles no event here: only a render elsewhere can add frames.
    const quint64 before = content->framesRendered();
    // A bare sleep loop instead of waitUntil, so that no event is handled in between. The 10
    // second limit turns an output that depends on the GUI thread into a failed check below
    // instead of a hang.
    QElapsedTimer busy;
    busy.start();
    while (content->framesRendered() == before && busy.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_GT(content->framesRendered(), before);

    // The surface shows what was rendered meanwhile.
    auto* surface = content->surface();
    // Counted after the busy loop. Painting the surface needs the GUI thread, so this number can
    // rise again only once events are handled.
    const quint64 painted = surface->framesPainted();
    ASSERT_TRUE(waitUntil([&] { return surface->framesPainted() > painted; }));
}

TEST_P(EachVideoOutputTest, PictureInPictureOpensAndClosesWithoutLosingTheStream)
{
    QVPlayerViewController controller;
    controller.allowsPictureInPicturePlayback = true;
    controller.resize(320, 240);
    controller.show();
    controller.play({QUrl::fromLocalFile(testsupport::media::multiTrackClip())}, std::nullopt);
    auto* content = controller.contentViewController();
    // The picture-in-picture controller is not taken for granted right after play(): the test
    // waits for it to exist and for the file to be loaded before it uses either.
    ASSERT_TRUE(waitUntil([&] { return content->pipController() != nullptr && playing(controller); }));
    content->player().pause(); // a still picture: what PiP shows must match the screen

    controller.startPictureInPicture();
    auto* pip = content->pipController();
    ASSERT_TRUE(pip->isPictureInPictureActive());
    // Taken while paused, so the growth checked below comes from playback that resumed with
    // picture-in-picture open.
    const quint64 before = content->framesRendered();
    content->player().play();
    // This is the surface of the picture-in-picture controller, not the one in the main view; its
    // paints show that the frames reach the small window too.
    ASSERT_TRUE(waitUntil([&] { return pip->surface()->framesPainted() > 2; }));
    EXPECT_GT(content->framesRendered(), before);
    pip->stopPictureInPicture();
    EXPECT_FALSE(pip->isPictureInPictureActive());
    // A fresh baseline after closing. Three more frames must follow, which shows that rendering
    // goes on without the second surface and that the stream was not stopped with it.
    const quint64 afterClose = content->framesRendered();
    ASSERT_TRUE(waitUntil([&] { return content->framesRendered() > afterClose + 2; }));
    EXPECT_TRUE(playing(controller));

    // Range: a seekable file has its duration in whole seconds.
    EXPECT_EQ(content->pictureInPictureTimeRangeForPlayback().duration, 3.0);
    EXPECT_FALSE(content->pictureInPictureIsPlaybackPaused());
    // The paused state is read back on the next line with no wait, so the call must change it
    // before returning.
    content->pictureInPictureSetPlaying(false);
    EXPECT_TRUE(content->pictureInPictureIsPlaybackPaused());
}

TEST_F(VideoOutputTest, SkipByIntervalSeeksWholeSecondsAndNothingWhileStopped)
{
    // Declared before the controller so that the log already records when the player starts,
    // including a seek that the stopped player might wrongly send.
    orvanetest::LogCapture logs;
    QVPlayerViewController controller;
    controller.resize(160, 120);
    controller.show();
    auto* content = controller.contentViewController();
    bool completed = false;
    // With nothing playing the skip sends no command, yet it must still call its completion, and
    // before it returns: the flag is checked without waiting.
    content->pictureInPictureSkipByInterval(10.4, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(std::isinf(content->pictureInPictureTimeRangeForPlayback().duration)); // nothing known: live
    controller.play({QUrl::fromLocalFile(testsupport::media::testClip())}, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return playing(controller); }));
    // The interval is rounded to a whole second before it is sent: -1.6 becomes -2.0, where
    // cutting off the fraction would give -1.0. The seek is relative to the current position,
    // hence the sign.
    content->pictureInPictureSkipByInterval(-1.6, [] {});
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: seek -- [\"-2.0\", \"relative+exact\"]"); }));
    // Waiting for the expected line does not rule out others. The total over the whole log does,
    // including the skip of 10.4 made before playback.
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
    ASSERT_TRUE(waitUntil([&] { return playing(controller); }));
    // The pause goes through the observed controls, not through the player, and the player's state
    // is checked at once, so the change must be passed on synchronously.
    controls->setPause(true);
    EXPECT_EQ(controller.player().npc().playerState(), MPVPlayer::PlayerState::paused);
    controls->setVideoProgress(0.74); // 1.48 s of 2 s: a whole second
    // A position on the slider becomes an absolute seek, unlike the relative one of a skip: 0.74
    // of 2 s is 1.48 s, sent as 1.0.
    ASSERT_TRUE(waitUntil([&] { return logs.contains("Run command: seek -- [\"1.0\", \"absolute+exact\"]"); }));
    EXPECT_FALSE(logs.contains("\"0.5\"") || logs.contains("[\"1.0\", \"absolute+exact\"]\n"));
}

TEST_P(EachVideoOutputTest, ClosingWithARepaintQueuedIsClean)
{
    for (int i = 0; i < 3; ++i) {
        // On the heap, because the test has to choose the exact moment of destruction: after work
        // is queued and before the event loop can run it.
        auto* controller = new QVPlayerViewController;
        controller->resize(160, 120);
        controller->show();
        controller->play({QUrl::fromLocalFile(testsupport::media::testClip())}, std::nullopt);
        auto* content = controller->contentViewController();
        ASSERT_TRUE(waitUntil([&] { return content->framesRendered() > 0; }));
        // helper() is null for the raster output, which has a software renderer instead. The
        // helper is also the context object of the queued call, so Qt drops the call if the helper
        // is destroyed first, and the lambda never uses a dangling pointer.
        if (auto* helper = content->helper())
            QMetaObject::invokeMethod(helper, [helper] { helper->requestRender(); }, Qt::QueuedConnection);
        else
            content->softwareRenderer()->setFrameSize(QSize(100, 80)); // a render on its way
        content->surface()->widget()->update();
        delete controller; // the queued render and repaint must find nothing
        // Runs what is still queued after the deletion; anything left that refers to the deleted
        // controller would be hit here.
        QCoreApplication::processEvents();
    }
}

// Counts the paint events of a widget and everything inside it.
class PaintCount : public QObject {
public:
    // A filter on the application sees the events of all widgets, including children added to the
    // root later, which a filter on the root alone would miss. The root is not owned and must
    // outlive the counter.
    explicit PaintCount(QWidget* root) : root_(root) { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type check comes before the static_cast, since a filter on the application is also
        // called for objects that are not widgets.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // isAncestorOf is false for the widget itself, so the root needs its own comparison.
            if (widget == root_ || root_->isAncestorOf(widget))
                ++paints;
        }
        // False lets the event go on to its widget; true would swallow it and nothing would be
        // painted.
        return false;
    }

private:
    QWidget* root_;
};

TEST_P(EachVideoOutputTest, HiddenControlsTakeNoPartInThePaintsOfThePicture)
{
    // Without animations the controls hide at once instead of fading, and no fade causes repaints
    // that would be counted.
    ui::AnimationsDisabled noMotion;
    QVPlayerViewController controller;
    controller.resize(320, 240);
    controller.show();
    controller.play({QUrl::fromLocalFile(longRedClip())}, std::nullopt);
    auto* content = controller.contentViewController();
    auto* osd = qobject_cast<OSDView*>(controller.osdView());
    ASSERT_NE(osd, nullptr);
    ASSERT_TRUE(waitUntil([&] { return playing(controller) && content->surface()->framesPainted() > 2; }));
    // Counts the visible direct children, each adding 1. The tap catcher is left out because it is
    // not one of the controls whose hiding is tested.
    const auto piecesShown = [osd] {
        int shown = 0;
        for (QWidget* piece : osd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            shown += piece != osd->tapCatcher() && piece->isVisible();
        return shown;
    };
    // Calls the tick by hand instead of waiting for it in real time; eight calls are enough for
    // the controls to be switched off.
    for (int tick = 0; tick < 8; ++tick)
        osd->tick();
    ASSERT_FALSE(controller.player().playctrlInfo()->showOSD());
    ASSERT_TRUE(waitUntil([&] { return piecesShown() == 0; }));

    // Counting starts only after the pieces are gone, so the paints of the controls while they
    // were still shown do not count.
    PaintCount count(osd);
    const quint64 before = content->surface()->framesPainted();
    // More than ten frames of picture are painted in this time. If the overlay were painted along
    // with the picture, the count would have risen with them.
    ASSERT_TRUE(waitUntil([&] { return content->surface()->framesPainted() > before + 10; }));
    EXPECT_EQ(count.paints, 0);

    // Controls that come back are painted again.
    osd->restart();
    EXPECT_TRUE(waitUntil([&] { return piecesShown() > 0 && count.paints > 0; }));
}

TEST_F(VideoOutputTest, SoftwareOutputDrawsTheRedClipWithoutOpenGL)
{
    // The output takes the player in its constructor, so the player is declared first and
    // destroyed last.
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
    // The pixel at 80, 60 is the middle of the 160x120 view. The loose limit of 100 only detects
    // that the picture has replaced the blank frame; the stricter colour checks follow on a frame
    // read afterwards.
    ASSERT_TRUE(waitUntil([&] { return output.framesRendered() > 2 && output.frame().pixelColor(80, 60).red() > 100; }));
    const QColor centre = output.frame().pixelColor(80, 60);
    EXPECT_GT(centre.red(), 200) << centre.name().toStdString();
    EXPECT_LT(centre.green(), 60);
    // Teardown is requested while the player is still alive, and the shutdown is then awaited, as
    // the state may arrive later than the call returns.
    output.teardown();
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::shutDown; }));
}

TEST_P(EachVideoOutputTest, AStreamThatCannotOpenShowsTheFailureView)
{
    testsupport::LoopbackServer server; // nothing served: every request is a 404
    QVPlayerViewController controller;
    controller.resize(320, 240);
    controller.show();
    controller.play({server.url(QStringLiteral("/missing.mp4"))}, std::nullopt);
    auto* osd = qobject_cast<OSDView*>(controller.osdView());
    ASSERT_NE(osd, nullptr);
    // The failure is known only after the server has answered, so the view is waited for.
    ASSERT_TRUE(waitUntil([&] { return osd->failedView()->isVisible(); }));
    EXPECT_FALSE(osd->failedView()->text().isEmpty());
}

TEST_F(VideoOutputTest, RasterFramesAreDrawnAtTheShownSizeWithTheVideoLetterboxed)
{
    const ScopedVariable raster(outputVariable, "raster");
    QVPlayerViewController controller;
    // The box is 4:1, so the height limits the picture: 120 high and 160 wide at 4:3, with bars of
    // 160 on each side. The sample at 10 from either edge falls in a bar, and the centre falls in
    // the picture.
    controller.resize(480, 120);
    controller.show();
    controller.play({QUrl::fromLocalFile(longRedClip())}, std::nullopt);
    MPVSoftwareRenderer* renderer = controller.contentViewController()->softwareRenderer();
    ASSERT_NE(renderer, nullptr);
    const qreal ratio = controller.devicePixelRatioF();
    // Size and colour are checked on the same frame, because a frame of the new size may still be
    // blank and a red one may still have the old size.
    auto drawnAt = [&](QSize size) {
        const QImage frame = renderer->latestFrame();
        return frame.size() == size * ratio && isRed(frame.pixelColor(frame.width() / 2, frame.height() / 2));
    };
    ASSERT_TRUE(waitUntil([&] { return playing(controller) && drawnAt({480, 120}); }));
    // 4:3 in a wide box: bars at the sides, drawn by the engine.
    QImage frame = renderer->latestFrame();
    EXPECT_TRUE(isBlack(frame.pixelColor(10, frame.height() / 2))) << frame.pixelColor(10, 60).name().toStdString();
    EXPECT_TRUE(isBlack(frame.pixelColor(frame.width() - 10, frame.height() / 2)));
    // The surface copies it as it is.
    auto* surface = controller.contentViewController()->surface();
    ASSERT_TRUE(waitUntil([&] { return surface->framesPainted() > 0; }));
    EXPECT_EQ(shown(surface).size(), QSize(480, 120) * ratio);

    // Paused, a resize still redraws the picture at the new size: bars above and below.
    controller.player().pause();
    // The pause must have taken hold before the resize; otherwise a frame from running playback
    // could pass for the redraw being tested.
    ASSERT_TRUE(waitUntil([&] { return controller.player().npc().playerState() == MPVPlayer::PlayerState::paused; }));
    // Now the width limits the picture: 200 wide gives 150 high, which leaves bars of 75 above and
    // below.
    controller.resize(200, 300);
    ASSERT_TRUE(waitUntil([&] { return drawnAt({200, 300}); }));
    frame = renderer->latestFrame();
    EXPECT_TRUE(isBlack(frame.pixelColor(frame.width() / 2, 10)));
    EXPECT_TRUE(isBlack(frame.pixelColor(frame.width() / 2, frame.height() - 10)));
    ASSERT_TRUE(waitUntil([&] { return shown(surface).size() == QSize(200, 300) * ratio; }));
    const QImage painted = shown(surface);
    EXPECT_TRUE(isRed(painted.pixelColor(painted.width() / 2, painted.height() / 2)));
}

// Runs each TEST_P of the fixture once for each output kind, with outputName giving the suffix.
INSTANTIATE_TEST_SUITE_P(Outputs, EachVideoOutputTest, ::testing::Values(VideoOutputKind::openGL, VideoOutputKind::raster), outputName);

// Qt's offscreen platform has no OpenGL: the raster output plays there, whatever is asked.
class OffscreenVideoOutputTest : public testsupport::TempHomeTest {
protected:
    // The reverse of the check in VideoOutputTest. The platform is fixed for the life of the
    // application, so a single run executes one of the two groups and skips the other.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            GTEST_SKIP() << "runs on the offscreen platform (its own CTest entry)";
    }
    orvanetest::ScopedPlayerStorage storage;
};

TEST_F(OffscreenVideoOutputTest, PlaysThroughTheRasterOutputEvenWhenOpenGLIsAsked)
{
    for (const char* requested : {"", "gl"}) {
        SCOPED_TRACE(requested);
        const ScopedVariable output(outputVariable, requested);
        QVPlayerViewController controller;
        controller.resize(320, 240);
        controller.show();
        auto* content = controller.contentViewController();
        // The same request for gl gives OpenGL under xcb; here the missing OpenGL outweighs it.
        EXPECT_EQ(content->outputKind(), VideoOutputKind::raster);
        ASSERT_TRUE(content->errorText().isEmpty()) << content->errorText().toStdString();
        controller.play({QUrl::fromLocalFile(testsupport::media::redClip())}, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return content->surface()->framesPainted() > 2; }));
        const QImage frame = shown(content->surface());
        EXPECT_TRUE(isRed(frame.pixelColor(frame.width() / 2, frame.height() / 2)));
    }
}
