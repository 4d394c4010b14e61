// The channel player view over 1080p playback in a tall window, where opening the list halves the
// video: the GUI thread's time for each step of the spring that moves the video frame, the steps
// per second, whether the video output survives the move untouched, and the channel bar's paints
// while it is hidden. Steps are timed by the wall clock and in the GUI thread's own CPU time.
// Run: xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb ./player_view_bench
// (MIRELO_VIDEO_OUTPUT=gl or raster picks the video output; the label names the one measured).
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ThreadCpuClock.h"
#include "bench/support/WaitUntil.h"
#include "app/guide/database/EPGDatabase.h"
#include "app/player/M3UOSDChannelView.h"
#include "app/player/M3UPlayerView.h"
#include "app/player/M3UVideoPlayerView.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Orvane/video/MPVOGLPiPViewController.h"
#include "Orvane/video/VideoFrameView.h"
#include "Orvane/video/QVPlayerViewController.h"

#include "platform/ui/theme/Animation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace orvane;
using bench::waitUntil;

namespace {

QString clip1080p()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/mirelo-bench-media");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/player-view-clip1080p.mp4");
    if (!QFileInfo::exists(path)) {
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=120"), "-c:v", "libx264", "-preset",
                                "ultrafast", "-pix_fmt", "yuv420p", path});
        ffmpeg.waitForFinished(600000);
    }
    return path;
}

// Counts one widget's paints and resizes (its children's paints too).
class Watcher : public QObject {
public:
    explicit Watcher(QWidget* widget) : widget_(widget)
    {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int paints = 0;
    int resizes = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() == QEvent::Resize && watched == widget_)
            ++resizes;
        return false;
    }

private:
    QWidget* widget_;
};

// A still frame in the video's place: what the view's own layout costs, without the output.
class StillVideo : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(60, 110, 160)); }
};

// The channel player view as the player screen builds it, its video a real player on a 1080p
// clip (or a still frame), in a tall window.
struct PlayerView {
    explicit PlayerView(bool playing = true)
    {
        pool = DatabaseFiles::openM3UDatabase();
        M3U::Playlist playlist;
        playlist.id = 1;
        playlist.title = QStringLiteral("Home");
        QList<M3U::Channel> channels;
        for (int i = 0; i < 200; ++i) {
            M3U::Channel channel;
            channel.id = i + 1;
            channel.index = i;
            channel.title = QStringLiteral("Channel %1").arg(i + 1);
            channel.urlString = QStringLiteral("http://127.0.0.1:9/%1.ts").arg(i);
            channel.attributes.insert(QStringLiteral("group-title"), QStringLiteral("Group %1").arg(i % 8));
            channels << channel;
        }
        info = std::make_unique<M3U::PlaylistInfo>(playlist, channels, QList<M3U::Recent>{}, pool);
        info->setChannel(info->channels()[100]);
        QWidget* shown = nullptr;
        if (playing) {
            video = new QVPlayerViewController;
            shown = video;
        } else {
            shown = new StillVideo;
        }
        view = new M3UPlayerView(*info, controls(), playback(), nullptr, shown, pool, {EPG::openEPGDatabase(), nullptr, nullptr});
        view->resize(540, 960);
        view->show();
        if (video)
            video->play({QUrl::fromLocalFile(clip1080p())}, std::nullopt);
    }
    ~PlayerView()
    {
        delete view;
        QCoreApplication::processEvents();
    }
    PlayctrlInfo& controls() { return video ? *video->player().playctrlInfo() : stillControls; }
    PlaybackInfo& playback() { return video ? *video->player().info() : stillPlayback; }
    QWidget* frame() const { return view->videoPage()->video(); }
    bool firstFrame()
    {
        auto* content = video->contentViewController();
        return waitUntil([&] { return content->framesRendered() > 0; }, 20000);
    }

    std::shared_ptr<platform::sql::DatabasePool> pool;
    std::unique_ptr<M3U::PlaylistInfo> info;
    QPointer<QVPlayerViewController> video;
    PlayctrlInfo stillControls;
    PlaybackInfo stillPlayback;
    M3UPlayerView* view = nullptr;
};

// Each iteration opens or closes the list and runs the event loop until the video frame has
// settled; the iteration's time is the whole move, and the counters hold the longest and the mean
// GUI-thread turn that moved the frame (its paint included), and the frame's steps per second.
void listOpenClose(benchmark::State& state, bool playing)
{
    PlayerView player(playing);
    if (playing && !player.firstFrame()) {
        state.SkipWithError("no video frame");
        return;
    }
    player.controls().setShowOSD(true);
    const QPointer<QWidget> surface = playing ? player.video->contentViewController()->surface()->widget() : nullptr;
    QWidget* const surfaceParent = surface ? surface->parentWidget() : nullptr;
    const QPointer<QWidget> frameWidget = player.frame();
    const QWidget* const frameParent = frameWidget->parentWidget();
    Watcher frame(frameWidget);
    qint64 longestStepNs = 0, stepNs = 0, longestStepCpuNs = 0, stepCpuNs = 0;
    std::vector<qint64> stepCpus;
    int steps = 0;
    double movingSeconds = 0;
    for (auto _ : state) {
        const bool open = !player.controls().showPlaylist();
        const int target = open ? player.view->height() / 2 : player.view->height();
        QElapsedTimer whole;
        whole.start();
        player.controls().setShowPlaylist(open);
        while (player.view->videoPage()->videoHeight() != target || frameWidget->height() != target) {
            const int before = frame.resizes;
            QElapsedTimer turn;
            turn.start();
            const qint64 cpuBefore = bench::threadCpuNanoseconds();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            if (frame.resizes != before) {
                const qint64 ns = turn.nsecsElapsed();
                const qint64 cpuNs = bench::threadCpuNanoseconds() - cpuBefore;
                longestStepNs = std::max(longestStepNs, ns);
                stepNs += ns;
                longestStepCpuNs = std::max(longestStepCpuNs, cpuNs);
                stepCpus.push_back(cpuNs);
                stepCpuNs += cpuNs;
                ++steps;
            }
            if (whole.elapsed() > 5000) {
                state.SkipWithError("the video frame never settled");
                return;
            }
        }
        movingSeconds += whole.nsecsElapsed() / 1e9;
        state.SetIterationTime(whole.nsecsElapsed() / 1e9);
    }
    state.counters["longestStepMs"] = longestStepNs / 1e6;
    state.counters["meanStepMs"] = steps ? stepNs / 1e6 / steps : 0;
    state.counters["longestStepCpuMs"] = longestStepCpuNs / 1e6;
    state.counters["meanStepCpuMs"] = steps ? stepCpuNs / 1e6 / steps : 0;
    // On a shared virtual machine a thread's CPU clock also runs while the host holds its core, so
    // the longest step can carry a stretch of that; the 99th percentile shows the steps' own cost.
    if (!stepCpus.empty()) {
        const auto p99 = stepCpus.begin() + std::ptrdiff_t(stepCpus.size() * 99 / 100);
        std::nth_element(stepCpus.begin(), p99, stepCpus.end());
        state.counters["p99StepCpuMs"] = *p99 / 1e6;
    }
    if (playing)
        state.SetLabel(player.video->contentViewController()->outputKind() == VideoOutputKind::raster ? "raster" : "gl");
    state.counters["stepsPerSecond"] = movingSeconds > 0 ? steps / movingSeconds : 0;
    const bool outputKept = (!playing || (surface && surface == player.video->contentViewController()->surface()->widget()
                                          && surface->parentWidget() == surfaceParent))
                            && frameWidget == player.frame() && frameWidget->parentWidget() == frameParent;
    state.counters["outputKept"] = outputKept;
}

void BM_ListOpenCloseMovesTheVideo_1080p(benchmark::State& state) { listOpenClose(state, true); }
void BM_ListOpenCloseMovesTheVideo_StillFrame(benchmark::State& state) { listOpenClose(state, false); }

// Paints of the channel bar over five seconds of playback with the controls hidden.
void BM_HiddenChannelBarPaints_1080p(benchmark::State& state)
{
    PlayerView player;
    if (!player.firstFrame()) {
        state.SkipWithError("no video frame");
        return;
    }
    M3UOSDChannelView* bar = player.view->videoPage()->channelBar();
    for (auto _ : state) {
        player.controls().setShowOSD(false);
        waitUntil([&] { return !bar->isVisible(); }, 5000);
        Watcher watcher(bar);
        const quint64 framesBefore = player.video->contentViewController()->surface()->framesPainted();
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["barPaints"] = watcher.paints;
        state.counters["videoFrames"] = double(player.video->contentViewController()->surface()->framesPainted() - framesBefore);
        state.SetIterationTime(5);
    }
}

} // namespace

BENCHMARK(BM_ListOpenCloseMovesTheVideo_1080p)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListOpenCloseMovesTheVideo_StillFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiddenChannelBarPaints_1080p)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv, bench::Display::asLaunchedWithSharedGL);
}
