// Channel player figures on loopback with a warm engine: zapping (N to the first frame of the next
// channel) for HLS channels and for portal channels whose link the portal makes on each zap, the
// longest the GUI thread stayed busy meanwhile (by the wall clock, and in its own CPU time, which
// a loaded machine does not stretch), and pushing the screen to its first frame.
// Run: xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb ./player_screen_bench
// (MIRELO_VIDEO_OUTPUT=gl or raster picks the video output; the label names the one measured).
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ThreadCpuClock.h"
#include "app/player/M3UPlayerViewController.h"
#include "app/player/M3UVideoViewController.h"
#include "app/shell/AppServices.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/video/MPVOGLPiPViewController.h"
#include "Orvane/video/VideoFrameView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/theme/Animation.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>

namespace {

QString hlsDir()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/mirelo-bench-media/zap-hls");
    if (!QFileInfo::exists(dir + "/index.m3u8")) {
        QDir().mkpath(dir);
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(dir);
        ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=8",
                                "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "30", "-f", "hls",
                                "-hls_time", "2", "-hls_list_size", "0", "index.m3u8"});
        ffmpeg.waitForFinished(600000);
    }
    return dir;
}

// Two channels' worth of the same stream, under /one/ and /two/.
void serveChannels(testsupport::LoopbackServer& server)
{
    const QString dir = hlsDir();
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        QFile f(dir + '/' + name);
        f.open(QIODevice::ReadOnly);
        const std::string body = f.readAll().toStdString();
        const std::string type = name.endsWith(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t";
        for (const char* prefix : {"/one/", "/two/"})
            server.serve(prefix + name.toStdString(), body, type);
    }
}

void servePortal(testsupport::LoopbackServer& server)
{
    server.route("GET", "/c/portal.php", [&server](const testsupport::LoopbackServer::Request& request) {
        testsupport::LoopbackServer::Reply reply;
        reply.contentType = "application/json";
        const std::string action = request.param("action");
        if (action == "handshake") {
            reply.body = R"({"js":{"token":"5A1E0C6F9B"}})";
        } else if (action == "create_link") {
            const std::string prefix = request.param("cmd").find("/ch/one") != std::string::npos ? "/one/" : "/two/";
            reply.body = R"({"js":{"id":"1","cmd":"ffmpeg )" + server.url(QString::fromStdString(prefix + "index.m3u8")).toString().toStdString() + R"("}})";
        } else {
            reply.body = R"({"js":{}})";
        }
        return reply;
    });
}

M3U::Channel channel(qint64 id, const QString& title, const QString& url)
{
    M3U::Channel c;
    c.id = id;
    c.title = title;
    c.urlString = url;
    return c;
}

// The longest single turn of the event loop, by the wall clock and by the GUI thread's CPU time.
struct LongestTurn {
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
};

// Runs the event loop until `done`, keeping the longest single turn.
bool spin(const std::function<bool()>& done, int timeoutMs, LongestTurn* longest = nullptr)
{
    QElapsedTimer total;
    total.start();
    while (!done()) {
        if (total.elapsed() > timeoutMs)
            return false;
        QElapsedTimer turn;
        turn.start();
        const qint64 cpuBefore = bench::threadCpuNanoseconds();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (longest) {
            longest->wallNs = std::max(longest->wallNs, turn.nsecsElapsed());
            longest->cpuNs = std::max(longest->cpuNs, bench::threadCpuNanoseconds() - cpuBefore);
        }
    }
    return true;
}

struct Player {
    Player(M3U::PlaylistInfo& info, shell::AppServices& services)
        : navigation(new ui::NavigationController(new ui::ViewController)), window(navigation)
    {
        window.resize(1280, 720);
        window.show();
        screen = new M3UPlayerViewController(info, nullptr, services.playlistDatabase(),
                                             {services.guideDatabase(), &services.guideManager(), &services.imageLoader()});
        navigation->pushViewController(screen, false);
        navigation->finishTransition();
    }
    M3UVideoViewController* video() const { return screen->videoViewController(); }
    // The frame painted after the channel at `url` loaded.
    bool waitForFrameOf(const QUrl& url, LongestTurn* longest = nullptr)
    {
        std::optional<quint64> paintedAtLoad;
        return spin([&] {
            M3UVideoViewController* v = video();
            if (!v || !v->contentViewController()->surface())
                return false;
            const quint64 painted = v->contentViewController()->surface()->framesPainted();
            const orvane::PlaybackInfo& info = *v->player().info();
            if (!paintedAtLoad && info.currentURL() == url && info.videoSize().width > 0)
                paintedAtLoad = painted;
            return paintedAtLoad && painted > *paintedAtLoad;
        }, 15000, longest);
    }
    ui::AnimationsDisabled still;
    ui::NavigationController* navigation;
    ui::Window window;
    M3UPlayerViewController* screen;
};

void zap(benchmark::State& state, bool portal)
{
    testsupport::TempHome home;
    shell::AppServices services(shell::AppServices::Instances::owned);
    testsupport::LoopbackServer server;
    serveChannels(server);
    M3U::Playlist playlist;
    playlist.title = QStringLiteral("Bench");
    QList<M3U::Channel> channels;
    if (portal) {
        servePortal(server);
        playlist.type = M3U::PlaylistType::stb;
        playlist.url = server.url(QStringLiteral("/c/?mac=00:1A:79:aB:cD:eF"));
        channels = {channel(1, "One", "http://localhost/ch/one"), channel(2, "Two", "http://localhost/ch/two")};
    } else {
        playlist.url = server.url(QStringLiteral("/list.m3u"));
        channels = {channel(1, "One", server.url("/one/index.m3u8").toString()), channel(2, "Two", server.url("/two/index.m3u8").toString())};
    }
    M3U::PlaylistInfo info(playlist, channels, {}, services.playlistDatabase(), &services.playlistManager());
    info.setChannel(channels[0]);
    Player player(info, services);
    if (!player.waitForFrameOf(server.url("/one/index.m3u8"))) {
        state.SkipWithError("the first channel never showed");
        return;
    }
    std::vector<double> zaps;
    LongestTurn longestTurn;
    bool forward = true;
    for (auto _ : state) {
        const QUrl target = server.url(forward ? QStringLiteral("/two/index.m3u8") : QStringLiteral("/one/index.m3u8"));
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, forward ? Qt::Key_N : Qt::Key_P, Qt::NoModifier);
        QCoreApplication::sendEvent(player.screen, &press);
        const bool ok = player.waitForFrameOf(target, &longestTurn);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        zaps.push_back(seconds);
        if (!ok) {
            state.SkipWithError("no frame of the next channel");
            return;
        }
        forward = !forward;
    }
    std::sort(zaps.begin(), zaps.end());
    state.counters["median_ms"] = zaps[zaps.size() / 2] * 1000;
    state.counters["gui_longest_turn_ms"] = longestTurn.wallNs / 1e6;
    state.counters["gui_longest_turn_cpu_ms"] = longestTurn.cpuNs / 1e6;
    state.SetLabel(player.video()->contentViewController()->outputKind() == orvane::VideoOutputKind::raster ? "raster" : "gl");
}

void BM_Zap_LoopbackHLS(benchmark::State& state) { zap(state, false); }
void BM_Zap_PortalChannel(benchmark::State& state) { zap(state, true); }

// From creating the screen to its first frame, the engine already warm from an earlier screen.
void BM_PushToFirstFrame_LoopbackHLS(benchmark::State& state)
{
    testsupport::TempHome home;
    shell::AppServices services(shell::AppServices::Instances::owned);
    testsupport::LoopbackServer server;
    serveChannels(server);
    M3U::Playlist playlist;
    playlist.url = server.url(QStringLiteral("/list.m3u"));
    const QList<M3U::Channel> channels{channel(1, "One", server.url("/one/index.m3u8").toString())};
    M3U::PlaylistInfo info(playlist, channels, {}, services.playlistDatabase(), &services.playlistManager());
    info.setChannel(channels[0]);
    {
        Player warm(info, services);
        warm.waitForFrameOf(server.url("/one/index.m3u8"));
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto player = std::make_unique<Player>(info, services);
        const bool ok = player->waitForFrameOf(server.url("/one/index.m3u8"));
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!ok)
            state.SkipWithError("no frame");
        player.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

BENCHMARK(BM_Zap_LoopbackHLS)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zap_PortalChannel)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushToFirstFrame_LoopbackHLS)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv, bench::Display::asLaunchedWithSharedGL);
}
