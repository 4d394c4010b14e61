// Decoding a "get_live_streams" reply of 50,000 streams (about 15 MB) into playlist channels.
// Goal: under 0.5 s, and a peak memory under four times the reply size.
#include "app/xtream/XTCDecoder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <fstream>
#include <string>

namespace {

constexpr int streamCount = 50000;

QByteArray makeLiveStreamsReply()
{
    QByteArray json;
    json.reserve(16 * 1024 * 1024);
    json.append('[');
    for (int i = 0; i < streamCount; ++i) {
        if (i > 0)
            json.append(',');
        json.append(QStringLiteral(
                        R"({"num":%1,"name":"Channel %1 FHD | Provider East","stream_type":"live","stream_id":%2,)"
                        R"("stream_icon":"http://logos.portal.example/picons/channel_%1.png",)"
                        R"("epg_channel_id":"channel%1.example","added":"1600000000","is_adult":%3,)"
                        R"("category_id":"%4","category_ids":[%4],"custom_sid":"","tv_archive":%5,)"
                        R"("direct_source":"","tv_archive_duration":%6})")
                        .arg(i + 1)
                        .arg(100000 + i)
                        .arg(i % 7 == 0 ? "1" : "0")
                        .arg(i % 400)
                        .arg(i % 2)
                        .arg(i % 2 ? 7 : 0)
                        .toUtf8());
    }
    json.append(']');
    return json;
}

QList<XTC::Category> makeCategories()
{
    QList<XTC::Category> categories;
    for (int i = 0; i < 400; ++i)
        categories.append({QString::number(i), QStringLiteral("Category %1").arg(i), 0});
    return categories;
}

const QByteArray& reply()
{
    static const QByteArray bytes = makeLiveStreamsReply();
    return bytes;
}

XTC::Credential account()
{
    return XTC::Credential::make(std::nullopt, QUrl(QStringLiteral("http://portal.example:8080")), "user", "pass");
}

PlaylistDecodeResult decodeAll(const QByteArray& body)
{
    return XTCDecoder::makeResult(account(), makeCategories(), body, platform::net::HttpResponse());
}

long residentKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_ParseAndDecodeLiveStreams(benchmark::State& state)
{
    const QByteArray& body = reply();
    for (auto _ : state) {
        auto streams = platform::json::decode<QList<XTC::LiveStream>>(body, platform::json::KeyDecoding::ConvertFromSnakeCase);
        benchmark::DoNotOptimize(streams);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseAndDecodeLiveStreams)->Unit(benchmark::kMillisecond);

// Peak memory is measured once, on a fresh heap, before any timed run has left freed memory
// behind in the allocator: the resident set's high-water mark above what it was with the reply
// already in memory.
struct PeakMemory {
    double extraMB = 0;
    double extraTimesReply = 0;
};
PeakMemory& firstRunPeak()
{
    static PeakMemory peak;
    return peak;
}

void measureFirstRunPeak()
{
    const QByteArray& body = reply();
    resetPeak();
    const long before = residentKiB("VmRSS:");
    {
        const auto result = decodeAll(body);
        benchmark::DoNotOptimize(result);
    }
    const long extraKiB = residentKiB("VmHWM:") - before;
    firstRunPeak().extraMB = double(extraKiB) * 1024 / 1e6;
    firstRunPeak().extraTimesReply = double(extraKiB) * 1024 / double(body.size());
}

void BM_LiveStreamsReplyToChannels(benchmark::State& state)
{
    const QByteArray& body = reply();
    for (auto _ : state) {
        auto result = decodeAll(body);
        benchmark::DoNotOptimize(result);
    }
    state.counters["reply_MB"] = double(body.size()) / 1e6;
    state.counters["first_run_peak_extra_MB"] = firstRunPeak().extraMB;
    state.counters["peak_extra_x_reply"] = firstRunPeak().extraTimesReply;
}
BENCHMARK(BM_LiveStreamsReplyToChannels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    reply(); // made before any measurement
    measureFirstRunPeak();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
