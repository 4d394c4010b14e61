// Costs that callers feel: a settings read (every read checks the file), a settings write
// (atomic replace), and hashing a downloaded guide file.
#include "bench/support/BenchmarkMain.h"
#include "platform/crypto/Digest.h"
#include "platform/settings/AppDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace platform;

namespace {
// A store with as many keys as a well-used installation has.
std::unique_ptr<settings::UserDefaults> populatedStore(const QTemporaryDir& dir)
{
    // The store's file lives inside the caller's temporary directory, so callers declare the
    // directory first and the store is destroyed before it.
    auto store = std::make_unique<settings::UserDefaults>(dir.path() + "/settings.json");
    // Fills Key0 to Key59, so the Key30 used by the read and write benchmarks is already present
    // among other keys.
    for (int i = 0; i < 60; ++i)
        store->set(QStringLiteral("com.qazu.main.Key%1").arg(i), qint64(i));
    return store;
}
} // namespace

static void SettingsRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto store = populatedStore(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(settings::AppDefaultableValue<qint64>::read(*store, "com.qazu.main.Key30"));
}
BENCHMARK(SettingsRead);

static void SettingsWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto store = populatedStore(dir);
    // Raised before each write, so consecutive writes carry different values: 1, then 2, and so
    // on.
    qint64 i = 0;
    for (auto _ : state)
        store->set("com.qazu.main.Key30", ++i);
}
BENCHMARK(SettingsWrite)->Unit(benchmark::kMillisecond);

static void ChecksumOfFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/guide.xml";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The argument counts mebibytes: 64 << 20 is 67,108,864 bytes.
    file.write(QByteArray(state.range(0) << 20, 'x'));
    // Closing flushes buffered data, so the checksum, which opens the file by path, sees its full
    // length.
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto::checksum(crypto::ChecksumAlgorithm::md5, path));
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
// Hashes the same amount of the same byte as the file benchmark, but from memory, so the gap
// between the two shows what reading the file costs.
static void Md5OfBytes(benchmark::State& state)
{
    const QByteArray bytes(state.range(0) << 20, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto::hexDigest(crypto::ChecksumAlgorithm::md5, bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(Md5OfBytes)->Arg(64)->Unit(benchmark::kMillisecond);

BENCHMARK(ChecksumOfFile)->Arg(64)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithoutWidgets(argc, argv);
}
