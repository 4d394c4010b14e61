// 500 MB through HttpClient and through a bare QNetworkAccessManager read, from the same
// loopback server in the same run; then an endless body into a sink that hashes and writes a
// file (as the guide download does) until the size cap, with the process's peak memory.
#include "platform/net/HttpClient.h"
#include "tests/support/Tasks.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr size_t bodyBytes = 500'000'000;
constexpr size_t chunkBytes = 1 << 20;

// Serves "/body" (bodyBytes with a length) and "/endless" (chunked, without end) from one
// chunk in memory, so the server itself holds no body.
class BodyServer {
public:
    BodyServer() : chunk_(chunkBytes, 'x')
    {
        server_.Get("/body", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(bodyBytes, "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         const size_t n = std::min({length, chunk_.size(), bodyBytes - offset});
                                         return sink.write(chunk_.data(), n);
                                     });
        });
        server_.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                return server_.is_running() && sink.write(chunk_.data(), chunk_.size());
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BodyServer()
    {
        server_.stop();
        thread_.join();
    }
    QUrl url(const char* path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path)); }

private:
    std::string chunk_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

BodyServer& server()
{
    static BodyServer instance;
    return instance;
}

// The process's peak resident memory since the last reset, in MiB.
double peakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // kB
    return -1;
}

void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

// Ends at a 2 GiB cap; the figure that matters is peak_MiB, the process's peak memory while the
// body streamed. It runs first: memory that an earlier run freed may stay resident.
static void EndlessBodyIntoASlowSink(benchmark::State& state)
{
    const platform::net::HttpClient client;
    QTemporaryDir dir;
    for (auto _ : state) {
        resetPeakResident();
        QFile file(dir.filePath("guide.download"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QCryptographicHash hash(QCryptographicHash::Md5);
        platform::net::HttpRequest request{.url = server().url("/endless")};
        request.maxBodyBytes = 2LL << 30;
        bool capped = false;
        try {
            testsupport::runTask(client.stream(request, [&](QByteArrayView chunk) {
                hash.addData(chunk);
                hash.addData(chunk); // twice: a sink slower than loopback
                file.write(chunk.data(), chunk.size());
                if (file.pos() > (256 << 20))
                    file.seek(0); // keep the disk out of it
                return true;
            }));
        } catch (const platform::net::HttpError& error) {
            capped = error.kind() == platform::net::HttpError::Kind::TooLarge;
        }
        if (!capped)
            state.SkipWithError("the endless body did not end at the cap");
        state.counters["peak_MiB"] = peakResidentMiB();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (2LL << 30));
}
BENCHMARK(EndlessBodyIntoASlowSink)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

static void BareNetworkAccessManager(benchmark::State& state)
{
    QNetworkAccessManager manager;
    for (auto _ : state) {
        QNetworkReply* reply = manager.get(QNetworkRequest(server().url("/body")));
        qint64 received = 0;
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { received += reply->readAll().size(); });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        received += reply->readAll().size();
        reply->deleteLater();
        if (received != qint64(bodyBytes))
            state.SkipWithError("short body");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bodyBytes));
}
BENCHMARK(BareNetworkAccessManager)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void HttpClientStream(benchmark::State& state)
{
    const platform::net::HttpClient client;
    for (auto _ : state) {
        platform::net::HttpRequest request{.url = server().url("/body")};
        request.maxBodyBytes = qint64(bodyBytes);
        qint64 received = 0;
        const auto response = testsupport::runTask(client.stream(request, [&](QByteArrayView chunk) {
            received += chunk.size();
            return true;
        }));
        if (received != qint64(bodyBytes) || response.status != 200)
            state.SkipWithError("short body");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bodyBytes));
}
BENCHMARK(HttpClientStream)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    server();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
