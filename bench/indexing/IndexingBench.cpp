// Channel thumbnail figures: probe throughput of two tasks on a mixed loopback set, lateness of the
// GUI event loop while a 10,000-link playlist indexes, and the start of 10,000 links against
// 10,000 stored rows (wall time and GUI-thread time).
// Run: ./indexing_bench  (media made by ffmpeg, served on 127.0.0.1)
#include "bench/support/BenchmarkMain.h"
#include "app/indexing/M3UIndexingStore.h"

#include "Orvane/engine/QVConfig.h"

#include "platform/sql/Database.h"
#include "platform/sql/DatabasePool.h"
#include "platform/storage/AppDataStorable.h"

#include "tests/support/LoopbackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <ctime>
#include <mutex>

namespace {

// Points the data folders at a fresh temporary folder and installs the player's storage.
class BenchHome {
public:
    BenchHome()
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, (dir_.path() + '/' + name).toUtf8());
        orvane::QVConfig::setStorage(&area_);
    }
    ~BenchHome() { orvane::QVConfig::setStorage(nullptr); }

private:
    QTemporaryDir dir_;
    platform::storage::AppData area_;
};

std::string fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

QString makeMedia(const QString& name, const QStringList& args)
{
    const QString dir = QDir::tempPath() + QStringLiteral("/mirelo-bench-media");
    QDir().mkpath(dir);
    const QString path = dir + '/' + name;
    if (!QFileInfo::exists(path)) {
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args + QStringList{path});
        ffmpeg.waitForFinished(600000);
    }
    return path;
}

double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <typename T>
T finish(QCoro::Task<T>&& task)
{
    QEventLoop loop;
    bool done = false;
    [](QCoro::Task<T>& running, bool& finished, QEventLoop& waiting) -> QCoro::Task<> {
        co_await running;
        finished = true;
        waiting.quit();
    }(task, done, loop);
    if (!done)
        loop.exec();
}

// Runs the event loop (blocking in it, not spinning) until `done` holds or the time runs out.
bool runUntil(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

M3U::Channel channel(int index, const QUrl& url)
{
    M3U::Channel made;
    made.id = index + 1;
    made.index = index;
    made.title = QStringLiteral("Channel %1").arg(index);
    made.urlString = url.toString();
    return made;
}

M3U::Playlist playlist(const QUrl& url)
{
    M3U::Playlist made;
    made.type = M3U::PlaylistType::m3u;
    made.url = url;
    return made;
}

// Finish times of a manager's results.
class Timeline : public M3UIndexingManagerDelegate {
public:
    void indexingDidStart(const QUrl&) override {}
    void indexingDidFinish(const M3UIndexingThumbInfo& info) override
    {
        std::lock_guard lock(mutex);
        finished.emplace_back(clock.elapsed(), info.videoURL);
    }
    void reIndexingDidStart(const QUrl&) override {}
    void reIndexingDidFinish(const M3UIndexingThumbInfo&) override {}
    size_t count()
    {
        std::lock_guard lock(mutex);
        return finished.size();
    }
    QElapsedTimer clock;
    std::mutex mutex;
    std::vector<std::pair<qint64, QUrl>> finished;
};

// Two tasks over live, dead, slow and audio-only links: links a minute, and the longest wait of one
// task between two of its results (a stalled task would show here).
void BM_ProbeMixedSet_TwoTasks(benchmark::State& state)
{
    BenchHome home;
    testsupport::LoopbackServer server;
    const std::string clip = fileBytes(makeMedia("indexing-live.mp4", {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=2",
                                                                       "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                                                       "-movflags", "+faststart"}));
    const std::string audio = fileBytes(makeMedia("indexing-audio.m4a", {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "aac"}));
    testsupport::LoopbackServer::Reply slow;
    slow.delayMs = 1500;
    slow.body = clip;
    slow.contentType = "video/mp4";
    std::vector<QUrl> urls;
    const int perKind = 10;
    for (int i = 0; i < perKind; ++i) {
        const std::string n = std::to_string(i);
        server.serve("/live" + n + ".mp4", clip, "video/mp4");
        server.serve("/slow" + n + ".mp4", slow);
        server.serve("/audio" + n + ".m4a", audio, "audio/mp4");
        urls.push_back(server.url(QString::fromStdString("/live" + n + ".mp4")));
        urls.push_back(server.url(QString::fromStdString("/dead" + n + ".ts")));
        urls.push_back(server.url(QString::fromStdString("/slow" + n + ".mp4")));
        urls.push_back(server.url(QString::fromStdString("/audio" + n + ".m4a")));
    }
    for (auto _ : state) {
        auto timeline = std::make_shared<Timeline>();
        auto manager = M3UIndexingManager::create(server.url("/mixed.m3u"), 2, std::chrono::seconds(5));
        manager->setDelegate(timeline);
        manager->db();
        timeline->clock.start();
        finish(manager->update(urls, {}));
        runUntil([&] { return timeline->count() >= urls.size(); }, 600000);
        const double seconds = timeline->clock.elapsed() / 1000.0;
        state.SetIterationTime(seconds);
        // Address i went to task i mod 2.
        std::map<QUrl, int> task;
        for (size_t i = 0; i < urls.size(); ++i)
            task[urls[i]] = int(i % 2);
        qint64 last[2] = {0, 0}, gap = 0;
        std::map<QString, std::pair<double, int>> perKind; // seconds a probe took, by kind
        for (const auto& [at, url] : timeline->finished) {
            const int t = task[url];
            gap = std::max(gap, at - last[t]);
            auto& [total, count] = perKind[url.path().section('/', 1).remove(QRegularExpression("[0-9].*"))];
            total += (at - last[t]) / 1000.0;
            ++count;
            last[t] = at;
        }
        for (const auto& [kind, figures] : perKind)
            state.counters["mean_s_" + kind.toStdString()] = figures.first / figures.second;
        state.counters["links"] = double(timeline->count());
        state.counters["links_per_minute"] = double(timeline->count()) / seconds * 60.0;
        state.counters["max_task_gap_s"] = gap / 1000.0;
    }
}

// The GUI event loop's lateness (a 4 ms timer) while a playlist of 10,000 links indexes; the
// window is the first 20 seconds of the pass.
void BM_EventLoopWhileIndexing10k(benchmark::State& state)
{
    BenchHome home;
    testsupport::LoopbackServer server; // every link answers 404 at once: results flow fast
    QList<M3U::Channel> channels;
    for (int i = 0; i < 10000; ++i)
        channels << channel(i, server.url(QStringLiteral("/ch/%1.ts").arg(i)));
    M3U::PlaylistInfo info(playlist(server.url("/big.m3u")), channels, {});
    for (auto _ : state) {
        M3UIndexingStore store(info);
        std::vector<double> late;
        std::vector<double> at;
        QElapsedTimer clock;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(4);
        qint64 previous = 0;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            late.push_back(std::max(0.0, (now - previous) / 1e6 - 4.0));
            at.push_back(now / 1e9);
            previous = now;
        });
        clock.start();
        ticker.start();
        store.startIndexing();
        runUntil([&] { return clock.elapsed() > 20000; }, 30000);
        ticker.stop();
        state.SetIterationTime(clock.elapsed() / 1000.0);
        const double over16 = double(std::count_if(late.begin(), late.end(), [](double l) { return l > 16; }));
        state.counters["turns"] = double(late.size());
        state.counters["late_over_16ms_percent"] = late.empty() ? 0 : over16 * 100.0 / double(late.size());
        const auto worst = std::max_element(late.begin(), late.end());
        state.counters["max_late_ms"] = late.empty() ? 0 : *worst;
        state.counters["max_late_at_s"] = late.empty() ? 0 : at[size_t(worst - late.begin())];
        state.counters["results"] = double(store.indexingMap().size());
        store.close();
    }
}

// A start of 10,000 links that all have a stored row: nothing to probe or delete.
void BM_Start10kLinksAgainst10kRows(benchmark::State& state)
{
    BenchHome home;
    QList<M3U::Channel> channels;
    for (int i = 0; i < 10000; ++i)
        channels << channel(i, QUrl(QStringLiteral("http://127.0.0.1:1/live/user/%1.ts").arg(i)));
    M3U::PlaylistInfo info(playlist(QUrl("http://127.0.0.1:1/big.m3u")), channels, {});
    {
        M3UIndexingDatabase seed(M3UIndexingManager::directory(info.playlist().url).value());
        seed.dbWriter()->write([&](platform::sql::Database& db) {
            for (const M3U::Channel& c : channels)
                db.execute(R"(INSERT INTO "ThumbInfo" ("videoURL", "loadingTime", "screenshotStatus", "videoDimension", "fps") VALUES (?, 800, 0, '[1920,1080]', 25))",
                           {c.urlString});
        });
    }
    for (auto _ : state) {
        M3UIndexingStore store(info);
        QElapsedTimer clock;
        const double cpuBefore = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double processCpuBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        clock.start();
        finish(store.startIndexing());
        const double wall = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(wall);
        state.counters["gui_thread_ms"] = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
        // Every thread's: the reads and parsing the GUI thread hands off.
        state.counters["process_cpu_ms"] = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processCpuBefore;
        state.counters["rows"] = double(store.indexingMap().size());
        state.counters["progress"] = store.progress();
    }
}

} // namespace

BENCHMARK(BM_Start10kLinksAgainst10kRows)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventLoopWhileIndexing10k)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ProbeMixedSet_TwoTasks)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    return bench::runWithoutWidgets(argc, argv);
}
