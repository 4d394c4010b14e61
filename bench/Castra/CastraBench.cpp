// Send to TV on loopback: the question and the send of one channel (GET "/playback", then POST
// "/castra" with nothing playing), and the client's memory while it posts a 50 MB playlist to
// "/subscribe". The companion runs in a child process forked before any thread starts, so the
// memory figure is the client's alone.
// The companion's server under load, each in a server of its own in this process: its memory
// while six peers upload 200 MiB each at once (the peers send from one small buffer, so the
// growth is the server's), and the time a plain request takes while twelve peers hold
// connections by sending a header byte every three seconds.
#include "Castra/CastraSend.h"
#include "Castra/CastraServer.h"
#include "tests/support/SocketPeer.h"
#include "tests/support/Tasks.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The port of the child's server, read from the pipe in main before any benchmark runs. Both
// client benchmarks connect to it.
quint16 companionPort = 0;

// Runs the companion until the parent closes its end of the pipe.
[[noreturn]] void runCompanion(int portPipe, int stopPipe)
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are locals that outlast it. The name is a writable array because argv takes char*, not const
    // char*.
    int argc = 1;
    char name[] = "companion";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir uploads;
    CastraServer server(uploads.path());
    // Shared by the handler that counts posts and the one that reports the count, which may run on
    // different threads.
    std::atomic<int> posts = 0;
    server.handlePost<CastraPlayback>(Castra::Path::castra, [&](auto) { ++posts; });
    server.handlePost<CastraPlaylist>(Castra::Path::subscribe, [](auto) {});
    // The empty optional is the "nothing playing" answer that playOnTV gets when it asks before
    // sending.
    server.handleGet<CastraPlayback>(Castra::Path::playback, [] { return std::optional<CastraPlayback>(); });
    server.handleGet<CastraPlaylist>(Castra::Path::subscribe, [&] {
        // How many channels arrived so far, for the parent to wait on.
        return std::optional<CastraPlaylist>(CastraPlaylist{QString::number(posts.load()), QUrl("http://x/")});
    });
    // Port 0 lets the system pick a free port, so the real number is known only after start and is
    // then passed to the parent.
    server.start({"127.0.0.1", 0, false});
    const quint16 port = server.port();
    (void)!::write(portPipe, &port, sizeof port);
    // Blocks until end of file, which arrives once no process holds the write end open. The main
    // thread stays here, so the server has to answer on threads of its own.
    char byte;
    (void)!::read(stopPipe, &byte, 1);
    // Leaves at once, without running destructors or exit handlers in the forked child.
    std::_Exit(0);
}

// Reads one figure from Linux's per-process status text. For "VmRSS:   12345 kB" and the field
// "VmRSS:", it cuts off the name, trims the rest and takes the part before the space, giving
// 12345. A field that is not found gives -1.
qint64 statusKiB(const char* field)
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').front().toLongLong();
    return -1;
}

// Asks the child how many channels it has received; the number travels as the title of a playlist.
// A title that is not a number counts as 0.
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
    // The child's counter keeps growing across runs of this function, so the starting value is
    // fetched instead of assumed to be 0.
    int sent = companionPosts(client);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The task may finish before the post has arrived. The loop below polls the child until
        // its count changes and processes events meanwhile so that the pending post can proceed.
        // The measured time therefore includes at least one polling request.
        testsupport::runTask(playOnTV(client, channel, playlist, nullptr));
        // The post runs on its own: the round trip ends when the companion has it.
        while (companionPosts(client) == sent)
            QCoreApplication::processEvents();
        // Follows the child's counter: one post per iteration moves it from sent to sent + 1, the
        // value the next wait starts from.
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
    // Whole lines are written until the total reaches 50 MiB, so the file may exceed it by less
    // than one repeated entry.
    for (qint64 written = 0; written < 50LL * 1024 * 1024; written += line.size())
        file.write(line);
    file.close();
    for (auto _ : state) {
        // Opened anew for each pass, so every upload starts at the beginning of the file. The
        // device must stay alive until runTask returns, as the post reads from it.
        QFile device(file.fileName());
        device.open(QIODevice::ReadOnly);
        QFile clear("/proc/self/clear_refs");
        clear.open(QIODevice::WriteOnly);
        clear.write("5"); // the peak starts over at the current size
        // QFile buffers the write, so closing it is what delivers the reset before the baseline is
        // taken.
        clear.close();
        const qint64 before = statusKiB("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        auto answer = testsupport::runTask(client.post(Castra::Path::subscribe, CastraPlaylist{"Big", QUrl("http://x/")}, &device));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["status"] = answer ? answer->status : 0;
        // Peak during the upload minus resident size before it: 43008 KiB against 40960 KiB gives
        // 2 MiB. A client that held the whole playlist in memory would show about 50 or more.
        state.counters["client_growth_MiB"] = double(statusKiB("VmHWM:") - before) / 1024.0;
    }
}

// Without this reset, VmHWM would still hold the highest value since the process started,
// including earlier benchmarks. The file is closed on return, which flushes the write before the
// caller reads its baseline.
void clearPeakMemory()
{
    QFile clear("/proc/self/clear_refs");
    clear.open(QIODevice::WriteOnly);
    clear.write("5"); // the peak starts over at the current size
}

void BM_SixConcurrent200MiBUploads_ServerMemory(benchmark::State& state)
{
    constexpr qint64 fileBytes = 200LL * 1024 * 1024;
    constexpr int uploads = 6;
    QTemporaryDir folder;
    CastraServerOptions options;
    // Both limits are set to fit the load: six uploads at once, and storage for twice their total,
    // 2 * 6 * 200 MiB = 2400 MiB.
    options.maxConcurrentUploads = uploads;
    options.maxStoredBytes = 2 * uploads * fileBytes;
    CastraServer server(folder.filePath("inbox"), options);
    server.start({"127.0.0.1", 0, false});
    const std::string boundary = "b0undary";
    const std::string partHead = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"files[]\"; filename=\"big.m3u\"\r\n\r\n";
    const std::string closing = "\r\n--" + boundary + "--\r\n";
    // The length counts the body alone: part header, file bytes and closing boundary. The part
    // header is also appended to this string, so sending `head` already delivers the first bytes
    // of the body.
    const std::string head = "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + boundary
                             + "\r\nContent-Length: " + std::to_string(qint64(partHead.size()) + fileBytes + qint64(closing.size()))
                             + "\r\n\r\n" + partHead;
    const std::string chunk(64 * 1024, 'x');
    for (auto _ : state) {
        // Clears files left by an earlier pass, so they do not count towards what the inbox holds.
        QDir inbox(folder.filePath("inbox"));
        for (const QString& name : inbox.entryList(QDir::Files))
            inbox.remove(name);
        clearPeakMemory();
        const qint64 before = statusKiB("VmRSS:");
        std::atomic<int> accepted = 0;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> peers;
        // The port is copied into each lambda on this thread, so the peers do not touch the server
        // object. The strings and the counter are captured by reference, which holds because the
        // threads are joined within the iteration.
        for (int i = 0; i < uploads; ++i)
            peers.emplace_back([&, port = server.port()] {
                testsupport::SocketPeer peer(port);
                bool sent = peer.connected() && peer.send(head);
                // 200 MiB in 64 KiB pieces makes 3200 sends. The minimum keeps the total equal to
                // the announced length if the sizes are changed to ones that do not divide evenly.
                for (qint64 left = fileBytes; sent && left > 0; left -= qint64(chunk.size()))
                    sent = peer.send(chunk.data(), size_t(std::min<qint64>(left, qint64(chunk.size()))));
                // rfind with position 0 tests only the start of the answer, so it is a prefix
                // check for status 200.
                if (sent && peer.send(closing) && peer.answer().rfind("HTTP/1.1 200", 0) == 0)
                    ++accepted;
            });
        for (std::thread& peer : peers)
            peer.join();
        // Taken after the joins, so the time runs until the slowest peer has its answer.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Should be read with the memory figure: below six, the growth does not stand for six
        // completed uploads.
        state.counters["accepted"] = accepted.load();
        state.counters["server_growth_MiB"] = double(statusKiB("VmHWM:") - before) / 1024.0;
    }
}

void BM_PlainRequestWhileTwelveSlowPeersHold(benchmark::State& state)
{
    QTemporaryDir folder;
    CastraServer server(folder.filePath("inbox"));
    server.start({"127.0.0.1", 0, false});
    std::atomic<bool> done = false;
    std::atomic<int> holding = 0;
    std::vector<std::thread> peers;
    for (int i = 0; i < 12; ++i)
        peers.emplace_back([&, port = server.port()] {
            testsupport::SocketPeer peer(port);
            // The text has no closing blank line, so the request stays incomplete even when fully
            // sent. Its 105 bytes at three seconds each would last 315 seconds.
            const std::string header = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(64, 'x');
            // A byte every three seconds until the server ends it or the benchmark is done.
            for (char byte : header) {
                if (!peer.connected() || peer.heardBack() || !peer.send(std::string(1, byte)))
                    return;
                // 'G' occurs once in the text, as its first byte, so each peer is counted once,
                // after that byte is sent.
                if (byte == 'G')
                    ++holding;
                // Thirty naps of 100 ms make the three seconds, and checking `done` between them
                // lets a peer stop within about 100 ms.
                for (int tick = 0; tick < 30 && !done; ++tick)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (done)
                    return;
            }
        });
    // Waits for all twelve peers to hold a connection before timing starts, but for ten seconds at
    // most; after that the measurement goes ahead with those that do.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         holding < 12 && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    httplib::Client client("127.0.0.1", server.port());
    // A long limit lets a delayed request be measured as slow instead of ending early as a
    // failure.
    client.set_read_timeout(60, 0);
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto page = client.Get("/");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        // Kept beside the mean, where one stalled request among twenty would be blurred.
        slowest = std::max(slowest, seconds);
        state.counters["status"] = page ? page->status : 0;
    }
    state.counters["slowest_ms"] = slowest * 1000;
    // Must be set before the joins, or they would wait for peers still working through their
    // bytes. The joins in turn must finish before the locals the threads refer to go out of scope.
    done = true;
    for (std::thread& peer : peers)
        peer.join();
}

} // namespace

// Manual time makes the library report what SetIterationTime was given, leaving setup and cleanup
// out. The iteration counts are fixed so the library does not choose its own; one pass here
// already moves 1200 MiB.
BENCHMARK(BM_SixConcurrent200MiBUploads_ServerMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRequestWhileTwelveSlowPeersHold)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayOnTV_NothingPlaying)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Subscribe50MB_ClientMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    int portPipe[2], stopPipe[2];
    // Both pipes must exist before the fork so that parent and child inherit the same ends.
    if (::pipe(portPipe) != 0 || ::pipe(stopPipe) != 0)
        return 1;
    const pid_t companion = ::fork();
    // The child gives up its own copy of the stop pipe's write end. If it kept it, its read would
    // not see end of file when the parent closes the other copy.
    if (companion == 0) {
        ::close(stopPipe[1]);
        runCompanion(portPipe[1], stopPipe[0]);
    }
    ::close(stopPipe[0]);
    // Blocks until the child's server has started and sent its port, so no benchmark connects too
    // early. Anything other than the full two bytes ends the run.
    if (::read(portPipe[0], &companionPort, sizeof companionPort) != sizeof companionPort)
        return 1;
    // Created after the fork, so each process has an application object of its own.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Afterwards the stop pipe is closed first and the child awaited second. The other way round,
    // the parent would wait for a child that is itself still waiting for the pipe to close.
    benchmark::Shutdown();
    ::close(stopPipe[1]);
    ::waitpid(companion, nullptr, 0);
    return 0;
}
