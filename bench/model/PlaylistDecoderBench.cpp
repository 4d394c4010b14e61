// Parsing speed of the playlist readers on generated lists of 100,000 entries, and their memory:
// "peak_MB" is the high-water mark of the process during one parse beyond what it held before
// (the body is already in memory), "kept_MB" the heap the resulting channels hold. The timed
// parses run on a warm heap (see main); the first, untimed one pays for fresh pages.
#include "bench/support/BenchmarkMain.h"
#include "app/model/formats/M3UPlaylistDecoder.h"
#include "app/model/formats/TXTPlaylistDecoder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int entryCount = 100'000;

QByteArray m3uList()
{
    QByteArray text;
    text.reserve(24 * 1024 * 1024);
    text += "#EXTM3U x-tvg-url=\"https://epg.example.com/guide.xml.gz\"\n";
    for (int i = 0; i < entryCount; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray group = QByteArray::number(i / 500);
        text += "#EXTINF:-1 tvg-id=\"channel" + n + ".example\" tvg-name=\"Channel " + n
            + " HD\" tvg-logo=\"https://logos.example.com/channels/" + n + "/logo-large.png\" group-title=\"Group "
            + group + "\",Channel " + n + " HD\n";
        if (i % 10 == 0)
            text += "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux x86_64)\n";
        text += "http://stream.example.com:8080/live/account/secret/" + n + ".m3u8\n";
    }
    return text;
}

QByteArray txtList()
{
    QByteArray text;
    text.reserve(12 * 1024 * 1024);
    for (int i = 0; i < entryCount; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 500 == 0)
            text += "Group " + QByteArray::number(i / 500) + ",#genre#\n";
        text += "Channel " + n + " HD,http://stream.example.com:8080/live/account/secret/" + n + ".m3u8\n";
    }
    return text;
}

model::DecodeOptions quietOptions()
{
    model::DecodeOptions options;
    options.diagnostics = nullptr;
    return options;
}

long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template <typename Decoder>
void measureMemory(benchmark::State& state, const QByteArray& body)
{
    const QUrl url(QStringLiteral("http://lists.example/list"));
    malloc_trim(0);
    const long residentBefore = maxResidentKiB();
    // Large buffers are mapped apart from the heap: both count.
    const size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
    {
        const PlaylistDecodeResult result = Decoder(quietOptions()).parse(body, url);
        const size_t heapAfter = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.counters["kept_MB"] = double(heapAfter - heapBefore) / (1024.0 * 1024.0);
        state.counters["channels"] = double(result.channels.size());
    }
    state.counters["peak_MB"] = double(maxResidentKiB() - residentBefore) / 1024.0;
}

template <typename Decoder>
void parseList(benchmark::State& state, const QByteArray& body)
{
    measureMemory<Decoder>(state, body);
    const QUrl url(QStringLiteral("http://lists.example/list"));
    const Decoder decoder(quietOptions());
    for (auto _ : state) {
        PlaylistDecodeResult result = decoder.parse(body, url);
        benchmark::DoNotOptimize(result.channels.data());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
    state.counters["body_MB"] = double(body.size()) / (1024.0 * 1024.0);
}

void BM_M3UPlaylistDecoder(benchmark::State& state)
{
    static const QByteArray body = m3uList();
    parseList<M3UPlaylistDecoder>(state, body);
}

void BM_TXTPlaylistDecoder(benchmark::State& state)
{
    static const QByteArray body = txtList();
    parseList<TXTPlaylistDecoder>(state, body);
}

} // namespace

// Memory is measured first, before timing runs raise the high-water mark.
BENCHMARK(BM_M3UPlaylistDecoder)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TXTPlaylistDecoder)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    // Fixed allocator thresholds, so that every timed parse reuses the heap the one before it
    // freed. Left to itself, glibc moves its mmap and trim thresholds as blocks come and go, and
    // whether a run hands the 75 MB of channels back to the kernel (and faults them in again)
    // then turns on unrelated changes, swinging the figure fourfold. With these settings the
    // channel list is also on the heap, so "kept_MB" counts it.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    return bench::runWithoutWidgets(argc, argv);
}
