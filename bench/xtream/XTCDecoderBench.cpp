// Decoding a "get_live_streams" reply of 50,000 streams (about 15 MB) into playlist channels.
// Goal: under 0.5 s, and a peak memory under four times the reply size.
// Also a "get_series" reply of 40,000 series whose backdrop comes as a list or as one text, and
// 40,000 video records sent alone rather than in lists: the lenient values must stay linear
// whichever form arrives (goal: well under 0.5 s).
#include "app/xtream/XTCDecoder.h"
#include "app/xtream/XTCSerie.h"
#include "app/xtream/XTCVideo.h"

#include "platform/json/DynamicArray.h"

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

constexpr int seriesCount = 40000;

QByteArray makeSeriesReply(bool backdropAsText)
{
    QByteArray json;
    json.append('[');
    for (int i = 0; i < seriesCount; ++i) {
        if (i > 0)
            json.append(',');
        const QString backdrop = backdropAsText ? QStringLiteral(R"("http://images.portal.example/backdrop/%1.jpg")").arg(i)
                                                : QStringLiteral(R"(["http://images.portal.example/backdrop/%1.jpg"])").arg(i);
        json.append(QStringLiteral(R"({"num":%1,"name":"Series %1","series_id":%2,"cover":"http://images.portal.example/cover/%1.jpg",)"
                                   R"("plot":"A plot.","genre":"Drama","rating":"7.5","rating_5based":3.8,"backdrop_path":%3,)"
                                   R"("episode_run_time":"45","category_id":"%4"})")
                        .arg(i + 1)
                        .arg(200000 + i)
                        .arg(backdrop)
                        .arg(i % 300)
                        .toUtf8());
    }
    json.append(']');
    return json;
}

void BM_SeriesBackdropForms(benchmark::State& state)
{
    const bool backdropAsText = state.range(0) == 1;
    const QByteArray body = makeSeriesReply(backdropAsText);
    for (auto _ : state) {
        auto series = platform::json::decode<QList<XTC::Serie>>(body, platform::json::KeyDecoding::ConvertFromSnakeCase);
        benchmark::DoNotOptimize(series);
    }
    state.SetLabel(backdropAsText ? "backdrop as one text" : "backdrop as a list");
    state.counters["series"] = seriesCount;
}
BENCHMARK(BM_SeriesBackdropForms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_VideoRecordsSentAlone(benchmark::State& state)
{
    QByteArray body = "[";
    for (int i = 0; i < seriesCount; ++i)
        body += QByteArray(i > 0 ? "," : "") + R"({"index":0,"width":1920,"height":1080})";
    body += ']';
    for (auto _ : state) {
        auto videos = platform::json::decode<QList<platform::json::DynamicArray<XTC::Video>>>(body);
        benchmark::DoNotOptimize(videos);
    }
    state.counters["records"] = seriesCount;
}
BENCHMARK(BM_VideoRecordsSentAlone)->Unit(benchmark::kMillisecond);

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
