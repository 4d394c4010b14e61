// What the on-screen display and the channel bar cost over 30 s of 1080p playback: paints and CPU
// while the controls are hidden (under each video output), how soon a pointer move brings them
// back, and how soon the position slider's fill follows the pointer while the engine pushes its
// position.
// Run: xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb ./player_bench
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ThreadCpuClock.h"
#include "bench/support/WaitUntil.h"
#include "app/guide/database/EPGDatabase.h"
#include "app/player/M3UOSDChannelView.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/model/VideoTime.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Orvane/video/BrightnessView.h"
#include "Orvane/video/FullscreenToggle.h"
#include "Orvane/video/MPVOGLPiPViewController.h"
#include "Orvane/video/OSDTapCatcher.h"
#include "Orvane/video/OSDView.h"
#include "Orvane/video/QVPlayerViewController.h"
#include "Orvane/video/VideoOutputChoice.h"
#include "Pellix/PellixView.h"

#include "platform/sql/DatabasePool.h"
#include "platform/ui/theme/Animation.h"
#include "tests/support/ScopedVariable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <clocale>
#include <ctime>

using namespace orvane;
using bench::waitUntil;

namespace {

constexpr int playSeconds = 30;

QString clip1080p()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/mirelo-bench-media");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/osd-clip1080p30.mp4");
    if (!QFileInfo::exists(path)) {
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(playSeconds + 5), "-c:v",
                                "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
        ffmpeg.waitForFinished(600000);
    }
    return path;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Lets the event loop run (asleep between events) for a while.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the paints of every widget inside the given roots.
class PaintCounter : public QObject {
public:
    QList<QPointer<QWidget>> roots;
    int paints = 0;
    std::function<void(QWidget*)> onPaint;
    QMap<QString, int> byClass;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            for (const auto& root : roots)
                if (root && (widget == root || root->isAncestorOf(widget))) {
                    ++paints;
                    ++byClass[QString::fromLatin1(widget->metaObject()->className())];
                    if (onPaint)
                        onPaint(widget);
                    break;
                }
        }
        return false;
    }
};

// A channel player as its screen builds it: the video controller with its display, and the
// channel bar above, shown with the controls.
struct ChannelPlayer {
    explicit ChannelPlayer(bool withOverlays)
    {
        guide = platform::sql::DatabasePool::open(folder.filePath("guide.store"));
        EPGDatabase::migrate(*guide);
        M3U::Playlist playlist;
        playlist.id = 1;
        playlist.title = QStringLiteral("Home");
        M3U::Channel channel;
        channel.id = 1;
        channel.index = 11;
        channel.title = QStringLiteral("Channel News HD");
        channel.attributes.insert(QStringLiteral("group-title"), QStringLiteral("News"));
        info = std::make_unique<M3U::PlaylistInfo>(playlist, QList<M3U::Channel>{channel}, QList<M3U::Recent>{},
                                                   platform::sql::DatabasePool::open(folder.filePath("playlists.store")));
        controller = new QVPlayerViewController;
        controller->resize(1280, 720);
        if (!withOverlays) {
            auto* plain = new QWidget;
            plain->setAttribute(Qt::WA_TransparentForMouseEvents);
            controller->setOSDView(plain);
        }
        controller->show();
        if (withOverlays) {
            PlayctrlInfo& controls = *controller->player().playctrlInfo();
            bar = new M3UOSDChannelView(*info, *controller->player().info(), controls, guide, nullptr, controller);
            bar->setGeometry(controller->rect());
            bar->raise();
            bar->show();
            QObject::connect(&controls, &PlayctrlInfo::showOSDChanged, bar, [this](bool shown) { bar->setVisible(shown); });
        }
        controller->play({QUrl::fromLocalFile(clip1080p())}, std::nullopt);
    }
    ~ChannelPlayer()
    {
        delete controller;
        QCoreApplication::processEvents();
    }
    OSDView* osd() const { return qobject_cast<OSDView*>(controller->osdView()); }
    bool firstFrame()
    {
        auto* content = controller->contentViewController();
        return waitUntil([&] { return content->framesRendered() > 0; }, 20000);
    }

    QTemporaryDir folder;
    std::shared_ptr<platform::sql::DatabasePool> guide;
    std::unique_ptr<M3U::PlaylistInfo> info;
    QVPlayerViewController* controller = nullptr;
    M3UOSDChannelView* bar = nullptr;
};


// CPU of the whole process while the controls are hidden, with the display and the bar and with
// a plain overlay in their place, under the output asked for ("gl" or "raster"); the difference
// is what they add.
void idleOverPlayback(benchmark::State& state, bool withOverlays, const char* output)
{
    const testsupport::ScopedVariable request("MIRELO_VIDEO_OUTPUT", output);
    for (auto _ : state) {
        ChannelPlayer player(withOverlays);
        const bool openGL = player.controller->contentViewController()->outputKind() == VideoOutputKind::openGL;
        state.SetLabel(openGL ? "gl output" : "raster output");
        if (!player.firstFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        if (withOverlays && !waitUntil([&] { return !player.controller->player().playctrlInfo()->showOSD(); }, 10000)) {
            state.SkipWithError("the controls never hid");
            return;
        }
        runFor(1500); // the controls' fade-out ends
        PaintCounter counter;
        counter.roots = {player.controller->osdView(), player.bar};
        qApp->installEventFilter(&counter);
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runFor((playSeconds - 8) * 1000);
        const double seconds = wall.nsecsElapsed() / 1e9;
        const double cpu = processCpuSeconds() - cpuBefore;
        qApp->removeEventFilter(&counter);
        for (auto it = counter.byClass.cbegin(); it != counter.byClass.cend(); ++it)
            fprintf(stderr, "painted while hidden: %s x%d\n", qPrintable(it.key()), it.value());
        state.SetIterationTime(seconds);
        state.counters["process_cpu_percent"] = 100.0 * cpu / seconds;
        state.counters["overlay_paints"] = counter.paints;
        state.counters["frames_rendered"] = double(player.controller->contentViewController()->framesRendered());
    }
}

void BM_IdleControlsHidden_WithDisplayAndBar(benchmark::State& state, const char* output)
{
    idleOverPlayback(state, true, output);
}
void BM_IdleControlsHidden_PlainOverlay(benchmark::State& state, const char* output) { idleOverPlayback(state, false, output); }

// The same screen over a still raster frame, with a timer that writes the playback state as the
// engine's 0.1 s poll does: what the display and the bar cost by themselves, without the software
// GL output that dominates a real window here.
class StillFrame : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(40, 90, 60));
    }
};

struct StubPlayer {
    explicit StubPlayer(bool withOverlays)
    {
        guide = platform::sql::DatabasePool::open(folder.filePath("guide.store"));
        EPGDatabase::migrate(*guide);
        M3U::Playlist playlist;
        playlist.id = 1;
        playlist.title = QStringLiteral("Home");
        M3U::Channel channel;
        channel.id = 1;
        channel.title = QStringLiteral("Channel News HD");
        info = std::make_unique<M3U::PlaylistInfo>(playlist, QList<M3U::Channel>{channel}, QList<M3U::Recent>{},
                                                   platform::sql::DatabasePool::open(folder.filePath("playlists.store")));
        playback.setVideoSize({1920, 1080});
        playback.setSeekable(true);
        playback.setState(PlaybackState::playing);
        window.resize(1280, 720);
        auto* frame = new StillFrame;
        frame->setParent(&window);
        frame->setGeometry(window.rect());
        if (withOverlays) {
            osd = new OSDView(playback, controls, &window);
            osd->setGeometry(window.rect());
            bar = new M3UOSDChannelView(*info, playback, controls, guide, nullptr, &window);
            bar->setGeometry(window.rect());
            QObject::connect(&controls, &PlayctrlInfo::showOSDChanged, bar, [this](bool shown) { bar->setVisible(shown); });
        }
        QObject::connect(&engine, &QTimer::timeout, &window, [this] {
            position += 0.1;
            playback.setVideoPosition(VideoTime(position));
            playback.setVideoProgress(position / 3600.0);
            playback.setCacheSpeed(1500000 + int(position) % 7);
            playback.setBufferingState(100);
            playback.setPausedForCache(false);
        });
        engine.start(100);
        window.show();
        waitUntil([&] { return !info->observed().channel || !bar || bar->label(); }, 10000);
    }

    QTemporaryDir folder;
    std::shared_ptr<platform::sql::DatabasePool> guide;
    std::unique_ptr<M3U::PlaylistInfo> info;
    PlaybackInfo playback;
    PlayctrlInfo controls;
    QWidget window;
    OSDView* osd = nullptr;
    M3UOSDChannelView* bar = nullptr;
    QTimer engine;
    double position = 0;
};

double guiThreadCpuSeconds() { return bench::threadCpuNanoseconds() / 1e9; }

void idleOverStillFrame(benchmark::State& state, bool withOverlays)
{
    for (auto _ : state) {
        StubPlayer player(withOverlays);
        if (withOverlays) {
            for (int i = 0; i < 8; ++i)
                player.osd->tick();
            runFor(1500); // the controls' fade-out ends
        }
        PaintCounter counter;
        counter.roots = {player.osd, player.bar};
        qApp->installEventFilter(&counter);
        const double cpuBefore = guiThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runFor((playSeconds - 8) * 1000);
        const double seconds = wall.nsecsElapsed() / 1e9;
        const double cpu = guiThreadCpuSeconds() - cpuBefore;
        qApp->removeEventFilter(&counter);
        state.SetIterationTime(seconds);
        state.counters["gui_thread_cpu_percent"] = 100.0 * cpu / seconds;
        state.counters["overlay_paints"] = counter.paints;
    }
}

void BM_StillFrameIdle_WithDisplayAndBar(benchmark::State& state) { idleOverStillFrame(state, true); }
void BM_StillFrameIdle_Nothing(benchmark::State& state) { idleOverStillFrame(state, false); }

// From a pointer move over the picture to the first paint of a control, the controls hidden before.
double pointerMoveLatency(OSDView* osd, int sample)
{
    PaintCounter counter;
    counter.roots = {osd->fullscreenToggle()};
    {
        ui::AnimationsDisabled still; // hide at once between samples
        for (int i = 0; i < 8; ++i)
            osd->tick();
        QCoreApplication::processEvents();
    }
    qApp->installEventFilter(&counter);
    OSDTapCatcher* picture = osd->tapCatcher();
    const QPointF at(100 + sample % 2, 200);
    QElapsedTimer clock;
    clock.start();
    QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &move);
    waitUntil([&] { return counter.paints > 0; }, 5000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    qApp->removeEventFilter(&counter);
    return seconds;
}

// From a drag move on the position slider to the slider's next paint.
class SliderDrag {
public:
    explicit SliderDrag(pellix::Pellix* control) : control_(control), x_(control->width() * 0.2)
    {
        counter_.roots = {control};
        qApp->installEventFilter(&counter_);
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    }
    ~SliderDrag()
    {
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        qApp->removeEventFilter(&counter_);
    }
    double moveLatency()
    {
        counter_.paints = 0;
        if (x_ + step_ > control_->width() * 0.8 || x_ + step_ < control_->width() * 0.2)
            step_ = -step_;
        x_ += step_;
        QElapsedTimer clock;
        clock.start();
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        waitUntil([&] { return counter_.paints > 0; }, 5000);
        return clock.nsecsElapsed() / 1e9;
    }

private:
    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(x_, 12), control_->mapToGlobal(QPointF(x_, 12)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(control_, &event);
    }
    pellix::Pellix* control_;
    PaintCounter counter_;
    qreal x_;
    int step_ = 3;
};

void BM_PointerMoveShowsControls_Player(benchmark::State& state)
{
    ChannelPlayer player(true);
    if (!player.firstFrame()) {
        state.SkipWithError("no frame");
        return;
    }
    int sample = 0;
    for (auto _ : state)
        state.SetIterationTime(pointerMoveLatency(player.osd(), ++sample));
}

void BM_PointerMoveShowsControls_StillFrame(benchmark::State& state)
{
    StubPlayer player(true);
    int sample = 0;
    for (auto _ : state)
        state.SetIterationTime(pointerMoveLatency(player.osd, ++sample));
}

void BM_SliderFillFollowsPointer_Player(benchmark::State& state)
{
    ChannelPlayer player(true);
    if (!player.firstFrame()
        || !waitUntil([&] { return player.controller->player().info()->seekable() == true; }, 10000)) {
        state.SkipWithError("no seekable playback");
        return;
    }
    SliderDrag drag(player.bar->slider()->control());
    for (auto _ : state) {
        player.controller->player().playctrlInfo()->setShowOSD(true); // keep the bar up
        state.SetIterationTime(drag.moveLatency());
    }
}

void BM_SliderFillFollowsPointer_StillFrame(benchmark::State& state)
{
    StubPlayer player(true);
    SliderDrag drag(player.bar->slider()->control());
    for (auto _ : state) {
        player.controls.setShowOSD(true);
        state.SetIterationTime(drag.moveLatency());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_IdleControlsHidden_WithDisplayAndBar, raster, "raster")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleControlsHidden_WithDisplayAndBar, gl, "gl")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleControlsHidden_PlainOverlay, raster, "raster")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleControlsHidden_PlainOverlay, gl, "gl")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_StillFrameIdle_WithDisplayAndBar)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_StillFrameIdle_Nothing)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PointerMoveShowsControls_Player)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMoveShowsControls_StillFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderFillFollowsPointer_Player)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderFillFollowsPointer_StillFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv, bench::Display::asLaunchedWithSharedGL);
}
