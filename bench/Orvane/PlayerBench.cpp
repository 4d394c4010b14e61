// Player figures: time to first frame beside the mpv command line, probe throughput, and
// dropped frames with paint time for 1080p60 on the software GL renderer.
// Run: xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb ./orvane_bench
#include "bench/support/BenchmarkMain.h"
#include "bench/support/WaitUntil.h"
#include "Orvane/engine/MPVNames.h"
#include "Orvane/indexing/MPVIndexingTaskQueue.h"
#include "Orvane/video/MPVOGLHelper.h"
#include "Orvane/video/MPVOGLPiPViewController.h"
#include "Orvane/video/MPVSoftwareRenderer.h"
#include "Orvane/video/VideoFrameView.h"
#include "Orvane/video/QVPlayerViewController.h"

#include "tests/support/LoopbackServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <clocale>
#include <future>

using namespace orvane;

namespace {

// The directory sits directly under the system temp path and nothing here removes it, so media
// encoded by one run is found and reused by the next.
QString mediaDir()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/mirelo-bench-media");
    QDir().mkpath(dir);
    return dir;
}

// Encodes a clip with ffmpeg on first use and returns its path. The file name is the only cache
// key: after a change to the arguments, the old clip stays in use until the name changes or the
// file is deleted.
QString makeMedia(const QString& name, const QStringList& args, const QString& workDir = {})
{
    const QString path = mediaDir() + '/' + name;
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    if (!workDir.isEmpty())
        ffmpeg.setWorkingDirectory(workDir);
    // The caller's arguments go before the output path because ffmpeg applies options to the file
    // that follows them.
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args + QStringList{path});
    // The explicit ten minutes replace QProcess's default wait of 30 seconds, which a long encode
    // on a slow machine could exceed.
    ffmpeg.waitForFinished(600000);
    return path;
}

QString clip720() { return makeMedia("clip720.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=5", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-movflags", "+faststart"}); }

// The playlist marks the stream as already made. At 30 frames a second, a keyframe interval of 30
// gives one keyframe per second, so segments can be cut at exactly 2 seconds: the 6 second source
// gives three, and a list size of 0 keeps them all in the playlist.
QString hlsDir()
{
    const QString dir = mediaDir() + "/hls";
    if (!QFileInfo::exists(dir + "/index.m3u8")) {
        QDir().mkpath(dir);
        QProcess ffmpeg;
        // The output name is relative, so the working directory is what puts the playlist and its
        // segments in this folder.
        ffmpeg.setWorkingDirectory(dir);
        ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=6",
                                "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "30", "-f", "hls",
                                "-hls_time", "2", "-hls_list_size", "0", "index.m3u8"});
        ffmpeg.waitForFinished(600000);
    }
    return dir;
}

// Reads the files into memory and registers them under prefix plus name with nothing between, so
// the prefix must end in a slash: "/hls/" and "index.m3u8" give "/hls/index.m3u8".
void serveDir(testsupport::LoopbackServer& server, const QString& dir, const std::string& prefix)
{
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        QFile f(dir + '/' + name);
        f.open(QIODevice::ReadOnly);
        server.serve(prefix + name.toStdString(), f.readAll().toStdString(),
                     name.endsWith(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t");
    }
}

// Ours: a new player screen, from creation to the first frame on its surface.
void timeToFirstFrameOurs(benchmark::State& state, const QUrl& url)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        // The clock starts before the controller exists, so construction, showing the window and
        // opening the media all count, as process start-up does for the command line.
        timer.start();
        auto* controller = new QVPlayerViewController;
        controller->resize(640, 360);
        controller->show();
        controller->play({url}, std::nullopt);
        auto* content = controller->contentViewController();
        const bool ok = bench::waitUntil([&] { return content->surface()->framesPainted() > 0; }, 15000);
        // Taken before the controller is deleted, so teardown stays out of the figure. The library
        // expects seconds: 250,000,000 ns becomes 0.25.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // SkipWithError marks the run as failed but does not leave the loop body, so the
        // controller is still deleted below.
        if (!ok)
            state.SkipWithError("no frame");
        delete controller;
        // Handles events left queued by the teardown here, outside the next iteration's timed
        // span.
        QCoreApplication::processEvents();
    }
}

// The mpv command line on the same media and display: start to exit after one shown frame.
void timeToFirstFrameCli(benchmark::State& state, const QString& url)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess mpv;
        // Ignoring the user's configuration keeps runs comparable between machines, and the window
        // size matches the 640 by 360 of the in-process player.
        mpv.start("mpv", {"--no-config", "--really-quiet", "--ao=null", "--vo=gpu", "--hwdec=auto-safe", "--frames=1",
                          "--geometry=640x360", url});
        mpv.waitForFinished(30000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// The argument is evaluated before the call, so encoding a missing clip happens before any timer
// starts.
void BM_FirstFrame_LocalFile_Ours(benchmark::State& s) { timeToFirstFrameOurs(s, QUrl::fromLocalFile(clip720())); }
void BM_FirstFrame_LocalFile_MpvCli(benchmark::State& s) { timeToFirstFrameCli(s, clip720()); }

void BM_FirstFrame_LoopbackHLS_Ours(benchmark::State& s)
{
    // The server is a local that outlives the measuring loop, and its files are registered before
    // the first iteration asks for them.
    testsupport::LoopbackServer server;
    serveDir(server, hlsDir(), "/hls/");
    timeToFirstFrameOurs(s, server.url("/hls/index.m3u8"));
}
void BM_FirstFrame_LoopbackHLS_MpvCli(benchmark::State& s)
{
    testsupport::LoopbackServer server;
    serveDir(server, hlsDir(), "/hls/");
    timeToFirstFrameCli(s, server.url("/hls/index.m3u8").toString());
}

class ProbeCounter : public MPVIndexingTaskDelegate {
public:
    void taskDidStart(MPVIndexingTask&, const QUrl&) override {}
    // Counts a finish whatever the result, so addresses that give no video still move the total
    // towards the number the benchmark waits for.
    void taskDidFinish(MPVIndexingTask&, const QUrl&, const std::optional<QUrl>&, const MPVIndexingResult&) override { ++done; }
    // Atomic, so the count can be polled by the waiting thread while callbacks raise it from
    // another.
    std::atomic<int> done{0};
};

// Two tasks over a mixed set: live files, dead addresses, slow answers and audio only.
void BM_ProbeThroughput_TwoTasks(benchmark::State& state)
{
    QFile video(clip720());
    video.open(QIODevice::ReadOnly);
    const std::string videoBody = video.readAll().toStdString();
    const QString audioPath = makeMedia("audio.m4a", {"-f", "lavfi", "-i", "sine=frequency=440:duration=5", "-c:a", "aac"});
    QFile audio(audioPath);
    audio.open(QIODevice::ReadOnly);
    const std::string audioBody = audio.readAll().toStdString();
    testsupport::LoopbackServer server;
    std::vector<QUrl> urls;
    // The remainder picks the kind, so 24 addresses split into six of each: i = 5 gives 5 % 4 = 1,
    // the address "/s5.dead".
    for (int i = 0; i < 24; ++i) {
        const std::string path = "/s" + std::to_string(i);
        switch (i % 4) {
        case 0: server.serve(path + ".mp4", videoBody, "video/mp4"); urls.push_back(server.url(QString::fromStdString(path + ".mp4"))); break;
        // No reply is registered for this path; the address is still queued and counted.
        case 1: urls.push_back(server.url(QString::fromStdString(path + ".dead"))); break;
        case 2: {
            testsupport::LoopbackServer::Reply slow;
            slow.body = videoBody;
            slow.contentType = "video/mp4";
            slow.delayMs = 700;
            server.serve(path + ".mp4", slow);
            urls.push_back(server.url(QString::fromStdString(path + ".mp4")));
            break;
        }
        case 3: server.serve(path + ".m4a", audioBody, "audio/mp4"); urls.push_back(server.url(QString::fromStdString(path + ".m4a"))); break;
        }
    }
    QTemporaryDir shots;
    for (auto _ : state) {
        // A fresh counter starts each iteration at zero. It is declared before the queue, so the
        // queue is destroyed first.
        auto counter = std::make_shared<ProbeCounter>();
        MPVIndexingTaskQueue queue(2, shots.path(), QSizeF(240, 135), std::chrono::seconds(5));
        queue.setDelegate(counter);
        QElapsedTimer timer;
        timer.start();
        queue.start(urls);
        const bool ok = bench::waitUntil([&] { return counter->done.load() >= int(urls.size()); }, 120000);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        // Finished addresses scaled to a minute: 24 in 12 seconds gives 120.
        state.counters["addresses_per_minute"] = double(urls.size()) / seconds * 60.0;
        if (!ok)
            state.SkipWithError("a task stalled");
    }
}

// 30 s of 1080p60 through the OpenGL output on the software renderer.
void BM_Playback1080p60_SoftwareGL(benchmark::State& state)
{
    const QString clip = makeMedia("clip1080p60.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=60:duration=30",
                                                       "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    for (auto _ : state) {
        auto* controller = new QVPlayerViewController;
        controller->resize(1280, 720);
        controller->show();
        controller->play({QUrl::fromLocalFile(clip)}, std::nullopt);
        auto* content = controller->contentViewController();
        // Timing starts once a frame has been rendered, which keeps loading out of the playback
        // span.
        bench::waitUntil([&] { return content->framesRendered() > 0; }, 15000);
        QElapsedTimer timer;
        timer.start();
        // Playback of the 30 second clip ends when the player goes idle. The 40 second cap ends
        // the wait if it does not, so the figures are still collected.
        bench::waitUntil([&] { return controller->player().info()->state() == PlaybackState::idle || timer.elapsed() > 40000; }, 45000);
        const double seconds = timer.nsecsElapsed() / 1e9;
        // The lambda captures this promise by reference; blocking on the future below keeps it
        // alive until the values are set. A property that cannot be read is reported as -1, which
        // is distinct from zero drops.
        std::promise<std::pair<int64_t, int64_t>> drops;
        controller->player().npc().mpv()->async([&](MPV& m) {
            drops.set_value({m.getInt("frame-drop-count").value_or(-1), m.getInt("vo-drop-frame-count").value_or(-1)});
        });
        const auto [decoderDrops, outputDrops] = drops.get_future().get();
        state.SetIterationTime(seconds);
        // Includes frames rendered before the timer started, which is why the shortfall below is
        // clamped at zero. Over 30.5 seconds, 1,830 frames are expected, so 1,800 rendered would
        // report 30 not shown.
        const double rendered = double(content->framesRendered());
        // Uses the OpenGL helper's total when there is one and the software renderer's otherwise;
        // dividing by 1000 turns microseconds into milliseconds.
        const double renderMs = (content->helper() ? content->helper()->renderMicroseconds()
                                                   : content->softwareRenderer()->renderMicroseconds()) / 1000.0;
        state.counters["frames_rendered"] = rendered;
        // The engine's own counters miss frames the render API never asked for: count against 60 fps.
        state.counters["frames_not_shown"] = std::max(0.0, 60.0 * seconds - rendered);
        state.counters["decoder_drops"] = double(decoderDrops);
        state.counters["output_drops"] = double(outputDrops);
        state.counters["render_ms_per_frame"] = rendered > 0 ? renderMs / rendered : 0;
        state.counters["painted_frames_main"] = double(content->surface()->framesPainted());
        // The counters above read through content, which was obtained from the controller, so
        // deletion comes after the last of them.
        delete controller;
        QCoreApplication::processEvents();
    }
}

} // namespace

// Manual time makes the reported figure come from SetIterationTime, and the fixed count stops the
// library from choosing its own number of repeats.
BENCHMARK(BM_FirstFrame_LocalFile_Ours)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame_LocalFile_MpvCli)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame_LoopbackHLS_Ours)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame_LoopbackHLS_MpvCli)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeThroughput_TwoTasks)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Playback1080p60_SoftwareGL)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv, bench::Display::asLaunchedWithSharedGL);
}
