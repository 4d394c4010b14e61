// Run by hand: build-dir/bench/guide/guide_bench. Generated guides at real sizes.
#include "bench/support/BenchmarkMain.h"
#include "app/guide/database/EPGChannelRequest.h"
#include "app/guide/database/EPGDatabase.h"
#include "app/guide/download/EPGDownloader.h"
#include "app/guide/download/GuideUnpacker.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/guide/refresh/GuideWriter.h"
#include "app/guide/xmltv/XMLTVParser.h"

#include "platform/net/HttpClient.h"
#include "platform/sql/Database.h"
#include "platform/sql/DatabasePool.h"
#include "bench/guide/BigGuideDatabase.h"
#include "tests/app/guide/support/GuideFixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

using guidebench::BigDatabase;
using platform::sql::Database;

namespace {

const QDateTime guideStart(QDate(2026, 12, 14), QTime(0, 0), QTimeZone::utc());

// Resident memory now and at its peak, in MiB, from /proc/self/status.
std::pair<double, double> residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    double rss = 0, peak = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            rss = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::stod(line.substr(6)) / 1024;
    }
    return {rss, peak};
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

// A guide database of its own, configured as the application's (EPG::openEPGDatabase).
std::shared_ptr<platform::sql::DatabasePool> freshGuidePool(const QString& path)
{
    auto pool = platform::sql::DatabasePool::open(path, EPG::guideDatabaseConfiguration());
    EPGDatabase::migrate(*pool);
    return pool;
}

// 2,000 channels of 200 programmes: about 100 MB of XMLTV.
const QByteArray& bigGuide()
{
    static const QByteArray xml = guidetest::generatedGuide(2000, 200, guideStart);
    return xml;
}

void BM_ParseOnly(benchmark::State& state)
{
    testsupport::TempHome home;
    const QString path = writeFile(home.path() + "/guide.xml", bigGuide());
    qint64 programmes = 0;
    for (auto _ : state) {
        programmes = 0;
        EPG::XMLTV::Parser parser(path);
        parser.parse({}, [&](auto, auto info, auto) { programmes += info ? 1 : 0; }, {});
    }
    state.SetBytesProcessed(state.iterations() * bigGuide().size());
    state.counters["programmes"] = double(programmes);
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// Parse and store of a generated guide into a fresh database, the stage that dominates a refresh.
// The argument is the number of channels of 200 programmes (2,000: the 100 MB guide).
void BM_ParseAndStore(benchmark::State& state)
{
    testsupport::TempHome home;
    const int channels = int(state.range(0));
    const QString path = writeFile(home.path() + "/guide.xml",
                                   channels == 2000 ? bigGuide() : guidetest::generatedGuide(channels, 200, guideStart));
    EPGManager::Options options;
    options.cachesFolder = home.cacheHome();
    // Kept for bench/storage/sqlite_floor.py, which writes the same rows with the sqlite3 shell.
    QString stores = qEnvironmentVariable("MIRELO_BENCH_KEEP_STORES");
    if (!stores.isEmpty())
        QDir().mkpath(stores);
    else
        stores = home.path();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pool = freshGuidePool(stores + QStringLiteral("/guide%1-%2.store").arg(channels).arg(run++));
        EPGManager manager(EPGDatabase(pool), options);
        state.ResumeTiming();
        testsupport::runTask(manager.parse(path, EPG::TVG::withURL(QUrl("http://x.test/g.xml"))));
    }
    state.counters["programmes"] = channels * 200.0;
}
BENCHMARK(BM_ParseAndStore)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole refresh of a 100 MB guide served gzip-compressed, with its stages timed apart.
void BM_RefreshPipeline(benchmark::State& state)
{
    const QByteArray compressed = guidetest::gzip(bigGuide());
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::TempHome home;
        testsupport::LoopbackServer server;
        testsupport::LoopbackServer::Reply reply;
        reply.body = compressed.toStdString();
        reply.contentType = "application/gzip";
        server.serve("/guide.xml.gz", reply);
        auto pool = EPG::openEPGDatabase();
        EPGManager::Options options;
        options.cachesFolder = home.cacheHome();
        options.notify = [](const QString&, const QString&) {};
        EPGManager manager(EPGDatabase(pool), options);
        resetPeak();
        const double baseline = residentMiB().first;
        state.ResumeTiming();

        QElapsedTimer total;
        total.start();
        testsupport::runTask(manager.update(server.url("/guide.xml.gz"), true));
        const double totalSeconds = total.nsecsElapsed() / 1e9;
        const double peakAbove = residentMiB().second - baseline;

        state.PauseTiming();
        // The stages one by one: download of the compressed file, unpacking, parse alone, store
        // alone (of batches parsed and encoded beforehand, untimed) and parse with store as the refresh runs
        // them, the two in parallel.
        QElapsedTimer stage;
        stage.start();
        const QString rawPath = home.path() + "/guide.raw";
        {
            QFile raw(rawPath);
            raw.open(QIODevice::WriteOnly);
            platform::net::HttpRequest request{.url = server.url("/guide.xml.gz")};
            request.maxBodyBytes = 1LL << 30;
            const platform::net::HttpClient client;
            testsupport::runTask(client.stream(request, [&raw](QByteArrayView chunk) {
                return raw.write(chunk.data(), chunk.size()) == chunk.size();
            }));
        }
        const double downloadSeconds = stage.nsecsElapsed() / 1e9;
        stage.restart();
        const QString xmlPath = home.path() + "/guide.xml";
        EPG::GuideUnpacker::unpack(rawPath, xmlPath, {});
        const double unpackSeconds = stage.nsecsElapsed() / 1e9;
        stage.restart();
        {
            EPG::XMLTV::Parser parser(xmlPath);
            parser.parse({}, [](auto, auto, auto) {}, {});
        }
        const double parseSeconds = stage.nsecsElapsed() / 1e9;
        std::vector<EPG::GuideBatch> batches(1);
        {
            EPG::XMLTV::Parser parser(xmlPath);
            parser.parse({}, [&](auto channel, auto info, auto detail) {
                if (channel)
                    batches.back().channels.push_back(std::move(*channel));
                if (info)
                    batches.back().programs.emplace_back(std::move(*info), std::move(detail));
                if (batches.back().isFull()) {
                    batches.back().encode();
                    batches.emplace_back();
                }
            }, {});
        }
        // Grouped as the refresh's writer takes them when it falls behind, which it does here.
        std::vector<std::vector<EPG::GuideBatch>> transactions;
        for (size_t i = 0; i < batches.size(); ++i) {
            if (i % EPG::GuideBatch::batchesPerTransaction == 0)
                transactions.emplace_back();
            transactions.back().push_back(std::move(batches[i]));
        }
        batches.clear();
        auto storePool = freshGuidePool(home.path() + "/store.store");
        stage.restart();
        EPG::Guide guide;
        for (std::vector<EPG::GuideBatch>& transaction : transactions)
            storePool->write([&](Database& db) { EPG::GuideWriter::write(db, guide, transaction); });
        const double storeSeconds = stage.nsecsElapsed() / 1e9;
        transactions.clear();
        EPGManager stageManager(EPGDatabase(freshGuidePool(home.path() + "/stage.store")), options);
        stage.restart();
        testsupport::runTask(stageManager.parse(xmlPath, EPG::TVG::withURL(QUrl("http://x.test/g.xml"))));
        const double parseAndStoreSeconds = stage.nsecsElapsed() / 1e9;
        const qint64 rows = pool->read([](Database& db) { return *db.fetchInt64(R"(SELECT COUNT(*) FROM "programInfo")"); });
        const qint64 found = pool->read([](Database& db) {
            return qint64(EPG::ProgramInfo::fetchAllMatching(db, "topic").size() > 0);
        });
        state.counters["total_s"] = totalSeconds;
        state.counters["download_s"] = downloadSeconds;
        state.counters["unpack_s"] = unpackSeconds;
        state.counters["parse_s"] = parseSeconds;
        state.counters["store_s"] = storeSeconds;
        state.counters["parse_store_s"] = parseAndStoreSeconds;
        state.counters["peak_rss_above_baseline_MiB"] = peakAbove;
        state.counters["programmes"] = double(rows);
        state.counters["searchable"] = double(found);
        state.counters["compressed_MB"] = compressed.size() / 1e6;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RefreshPipeline)->Unit(benchmark::kMillisecond)->Iterations(1);

void printPlan(const char* title, const QString& sql, const std::vector<platform::sql::Value>& values)
{
    static QSet<QString> printed;
    if (printed.contains(sql))
        return;
    printed.insert(sql);
    const auto plan = BigDatabase::shared().pool->read([&](Database& db) {
        return db.fetchAll<QString>("EXPLAIN QUERY PLAN " + sql, values,
                                    [](const platform::sql::Row& row) { return row.textAt(3); });
    });
    std::fprintf(stderr, "plan of %s:", title);
    for (const QString& step : plan)
        std::fprintf(stderr, " [%s]", qPrintable(step));
    std::fprintf(stderr, "\n");
}

void BM_OnNowAndNextPerChannel(benchmark::State& state)
{
    auto& big = BigDatabase::shared();
    const QString now = "2026-12-15 12:00:00.000";
    printPlan("on now", R"(SELECT * FROM "programInfo" WHERE "channelId" = ? AND "start" <= ? AND "stop" >= ? LIMIT 1)",
              {"ch1.test", now, now});
    printPlan("programmes of a channel", R"(SELECT * FROM "programInfo" WHERE "guideId" = ? AND "channelId" = ?)", {1, "ch1.test"});
    for (auto _ : state) {
        big.pool->read([&](Database& db) {
            for (int i = 0; i < 2000; ++i) {
                const EPG::Channel& channel = big.channels[size_t(i * 15)];
                benchmark::DoNotOptimize(EPG::ProgramInfo::fetchPlaying(db, channel));
                benchmark::DoNotOptimize(channel.playingNowRequest().fetchOne(db));
                // next: the programmes of the channel, as the channel sheet reads them
                benchmark::DoNotOptimize(channel.programInfosRequest().fetchAll(db));
            }
            return 0;
        });
    }
    state.counters["per_channel_us"] = benchmark::Counter(2000.0 * double(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OnNowAndNextPerChannel)->Unit(benchmark::kMillisecond);

void BM_MatchingByNameAndId(benchmark::State& state)
{
    auto& big = BigDatabase::shared();
    printPlan("match by name", R"(SELECT * FROM "channel" WHERE "displayName" = ?)", {"Channel 5"});
    printPlan("match by id", R"(SELECT * FROM "channel" WHERE "channelId" = ?)", {"ch5.test"});
    for (auto _ : state) {
        big.pool->read([&](Database& db) {
            for (int i = 0; i < 1000; ++i) {
                benchmark::DoNotOptimize(fetchEPGChannel(db, QStringLiteral("Channel %1").arg(i * 29), std::nullopt));
                benchmark::DoNotOptimize(fetchEPGChannel(db, std::nullopt, QStringLiteral("ch%1.test").arg(i * 29)));
            }
            return 0;
        });
    }
    state.counters["per_match_us"] = benchmark::Counter(2000.0 * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MatchingByNameAndId)->Unit(benchmark::kMillisecond);

// The expiry of 2 days on 17 December at noon, with the deleted rows and the memory it took.
void runExpiry(benchmark::State& state, BigDatabase& database)
{
    int deleted = 0;
    resetPeak();
    const double baseline = residentMiB().first;
    for (auto _ : state) {
        database.clock->set(QDateTime(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc()));
        deleted = EPGDatabase(database.pool).deleteExpired(2);
    }
    state.counters["peak_rss_above_baseline_MiB"] = residentMiB().second - baseline;
    state.counters["deleted"] = deleted;
}

// Runs last: it deletes a third of the programmes (those of the first of three days).
void BM_ExpiryOverAMillionRows(benchmark::State& state)
{
    printPlan("expiry", R"(SELECT COUNT(*) FROM "programInfo" WHERE +"start" < ?)", {"2026-12-15"});
    runExpiry(state, BigDatabase::shared());
}
BENCHMARK(BM_ExpiryOverAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// The expiry of a day as the application runs it each day: 1,000,000 programmes over ten days
// (33 a channel of 7 h 16 min), of which those starting on the first day go (about 12%).
void BM_DailyExpiryOverAMillionRows(benchmark::State& state)
{
    BigDatabase tenDays(436);
    runExpiry(state, tenDays);
}
BENCHMARK(BM_DailyExpiryOverAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithoutWidgets(argc, argv);
}
