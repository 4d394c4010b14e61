// Send to TV on loopback: the question and the send of one channel (GET "/playback", then POST
// "/castra" with nothing playing), and the client's memory while it posts a 50 MB playlist to
// "/subscribe". The companion runs in a child process forked before any thread starts, so the
// memory figure is the client's alone.
#include "Castra/CastraSend.h"
#include "Castra/CastraServer.h"
#include "tests/support/Tasks.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

quint16 companionPort = 0;

// Runs the companion until the parent closes its end of the pipe.
[[noreturn]] void runCompanion(int portPipe, int stopPipe)
{
    int argc = 1;
    char name[] = "companion";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir uploads;
    CastraServer server(uploads.path());
    std::atomic<int> posts = 0;
    server.handlePost<CastraPlayback>(Castra::Path::castra, [&](auto) { ++posts; });
    server.handlePost<CastraPlaylist>(Castra::Path::subscribe, [](auto) {});
    server.handleGet<CastraPlayback>(Castra::Path::playback, [] { return std::optional<CastraPlayback>(); });
    server.handleGet<CastraPlaylist>(Castra::Path::subscribe, [&] {
        // How many channels arrived so far, for the parent to wait on.
        return std::optional<CastraPlaylist>(CastraPlaylist{QString::number(posts.load()), QUrl("http://x/")});
    });
    server.start({"127.0.0.1", 0, false});
    const quint16 port = server.port();
    (void)!::write(portPipe, &port, sizeof port);
    char byte;
    (void)!::read(stopPipe, &byte, 1);
    std::_Exit(0);
}

qint64 statusKiB(const char* field)
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').front().toLongLong();
    return -1;
}

int companionPosts(const CastraClient& client)
{
    return testsupport::runTask(client.get<CastraPlaylist>(Castra::Path::subscribe)).title.toInt();
}

void BM_PlayOnTV_NothingPlaying(benchmark::State& state)
{
    const CastraClient client(Address{"127.0.0.1", companionPort});
    M3U::Channel channel;
    channel.title = "News";
    channel.urlString = "http://tv.example/news.ts";
    M3U::Playlist playlist;
    playlist.title = "Home";
    playlist.url = QUrl("http://lists.example/home.m3u");
    int sent = companionPosts(client);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        testsupport::runTask(playOnTV(client, channel, playlist, nullptr));
        // The post runs on its own: the round trip ends when the companion has it.
        while (companionPosts(client) == sent)
            QCoreApplication::processEvents();
        ++sent;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_Subscribe50MB_ClientMemory(benchmark::State& state)
{
    const CastraClient client(Address{"127.0.0.1", companionPort}, CastraClientOptions{std::chrono::minutes(2), std::chrono::minutes(2)});
    QTemporaryDir folder;
    QFile file(folder.filePath("big.m3u"));
    file.open(QIODevice::WriteOnly);
    const QByteArray line = "#EXTINF:-1 tvg-logo=\"http://logo.example/x.png\",Channel\nhttp://s.example/live/1.ts\n";
    for (qint64 written = 0; written < 50LL * 1024 * 1024; written += line.size())
        file.write(line);
    file.close();
    for (auto _ : state) {
        QFile device(file.fileName());
        device.open(QIODevice::ReadOnly);
        QFile clear("/proc/self/clear_refs");
        clear.open(QIODevice::WriteOnly);
        clear.write("5"); // the peak starts over at the current size
        clear.close();
        const qint64 before = statusKiB("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        auto answer = testsupport::runTask(client.post(Castra::Path::subscribe, CastraPlaylist{"Big", QUrl("http://x/")}, &device));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["status"] = answer ? answer->status : 0;
        state.counters["client_growth_MiB"] = double(statusKiB("VmHWM:") - before) / 1024.0;
    }
}

} // namespace

BENCHMARK(BM_PlayOnTV_NothingPlaying)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Subscribe50MB_ClientMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    int portPipe[2], stopPipe[2];
    if (::pipe(portPipe) != 0 || ::pipe(stopPipe) != 0)
        return 1;
    const pid_t companion = ::fork();
    if (companion == 0) {
        ::close(stopPipe[1]);
        runCompanion(portPipe[1], stopPipe[0]);
    }
    ::close(stopPipe[0]);
    if (::read(portPipe[0], &companionPort, sizeof companionPort) != sizeof companionPort)
        return 1;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::close(stopPipe[1]);
    ::waitpid(companion, nullptr, 0);
    return 0;
}
