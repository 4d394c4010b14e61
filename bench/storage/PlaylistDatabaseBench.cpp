// Storing a large playlist, and the favourites / history / recently deleted requests over a
// database of a million channels (their query plans are printed first).
#include "bench/support/BenchmarkMain.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/database/M3URequests.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

using platform::sql::Database;
using platform::sql::DatabasePool;

namespace {

QList<M3U::Channel> makeChannels(int count, int seed)
{
    static const char* const countries[] = {"UK", "US", "DE", "FR", "ES", "IT", "NL", "PL"};
    static const char* const names[] = {"News", "Sport", "Movies", "Kids", "Music", "Documentary", "Comedy", "Series", "Cinema", "Nature"};
    static const char* const qualities[] = {"HD", "FHD", "SD", "4K"};
    std::mt19937 random(seed);
    QList<M3U::Channel> channels;
    channels.reserve(count);
    for (int i = 0; i < count; ++i) {
        M3U::Channel channel;
        channel.index = i;
        const QString country = QLatin1String(countries[random() % 8]);
        channel.title = QStringLiteral("%1: %2 %3 %4").arg(country, QLatin1String(names[random() % 10])).arg(random() % 200).arg(QLatin1String(qualities[random() % 4]));
        channel.duration = -1;
        channel.urlString = QStringLiteral("http://provider.example:8080/live/user%1/secret/%2.ts").arg(seed).arg(i);
        channel.attributes.insert(QStringLiteral("group-title"), country + QStringLiteral(" | ") + QLatin1String(names[i % 10]));
        channel.attributes.insert(QStringLiteral("tvg-id"), QStringLiteral("ch%1.%2").arg(i).arg(country.toLower()));
        channel.attributes.insert(QStringLiteral("tvg-logo"), QStringLiteral("http://logos.example/%1.png").arg(i));
        channel.attributes.insert(QStringLiteral("tvg-name"), channel.title);
        channels << channel;
    }
    return channels;
}

M3U::Playlist makePlaylist(int n)
{
    return M3U::Playlist::make(M3U::PlaylistType::m3u, QUrl(QStringLiteral("http://provider.example/list%1.m3u").arg(n)), std::nullopt, n,
                               QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()), 0x336699, false);
}

std::shared_ptr<DatabasePool> openFresh(const QString& folder, const QString& name)
{
    return DatabaseFiles::openDatabasePool(QDir(folder).filePath(name), &M3UDatabase::migrate);
}

void BM_StorePlaylistOf100kChannels(benchmark::State& state)
{
    const QList<M3U::Channel> channels = makeChannels(100000, 1);
    QTemporaryDir dir;
    // Kept for bench/storage/sqlite_floor.py, which writes the same rows with the sqlite3 shell.
    QString stores = qEnvironmentVariable("MIRELO_BENCH_KEEP_STORES");
    if (!stores.isEmpty())
        QDir().mkpath(stores);
    else
        stores = dir.path();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pool = openFresh(stores, QStringLiteral("store%1.store").arg(run++));
        state.ResumeTiming();
        pool->write([&](Database& db) { M3UDatabase::insertPlaylist(db, makePlaylist(1), channels); });
        state.PauseTiming();
        pool.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * channels.size());
}
BENCHMARK(BM_StorePlaylistOf100kChannels)->Unit(benchmark::kMillisecond)->Iterations(3);

// A million channels in ten playlists, with 200 favourites, 2,000 played and 300 deleted.
class MillionChannels {
public:
    static MillionChannels& instance()
    {
        static MillionChannels database;
        return database;
    }
    std::shared_ptr<DatabasePool> pool;
    qint64 firstPlaylistId = 0;

private:
    MillionChannels()
    {
        pool = openFresh(dir_.path(), QStringLiteral("million.store"));
        for (int p = 0; p < 10; ++p) {
            const auto channels = makeChannels(100000, p + 10);
            const auto saved = pool->write([&](Database& db) { return M3UDatabase::insertPlaylist(db, makePlaylist(p), channels); });
            if (p == 0)
                firstPlaylistId = *saved.id;
        }
        std::mt19937 random(7);
        pool->write([&](Database& db) {
            const qint64 maxId = *db.fetchInt64(R"(SELECT max("id") FROM "channel")");
            QDateTime when(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());
            for (int i = 0; i < 200; ++i)
                M3UDatabase::setFavoritePosition(db, 1 + qint64(random() % maxId), i + 1);
            for (int i = 0; i < 2000; ++i)
                M3UDatabase::setDatePlayed(db, 1 + qint64(random() % maxId), when.addSecs(i));
            for (int i = 0; i < 300; ++i)
                M3UDatabase::markRecentlyDeleted(db, 1 + qint64(random() % maxId), true);
            db.execute(QStringLiteral("ANALYZE"));
        });
        printPlans();
    }

    void printPlans()
    {
        const std::pair<const char*, QString> statements[] = {
            {"favourites", R"(SELECT "id" FROM "channel" WHERE "pIndex" > 0 ORDER BY "channel"."id")"},
            {"recents", R"(SELECT "channel"."id" FROM "channel" JOIN "playlist" ON "playlist"."id" = "channel"."playlistId" WHERE "channel"."datePlayed" IS NOT NULL ORDER BY "channel"."datePlayed" DESC LIMIT 100)"},
            {"recently deleted", R"(SELECT "channel"."id" FROM "channel" JOIN "playlist" ON "playlist"."id" = "channel"."playlistId" WHERE "channel"."pIndex" < 0 ORDER BY "channel"."id" LIMIT 100)"},
            {"playlist channels by position (loaded playlist)", R"(SELECT "channel"."id" FROM "channel" WHERE "playlistId" = 1 AND ("group" IN (SELECT "value" FROM json_each('["UK | News"]')) OR "group" IS NULL) ORDER BY "index" LIMIT 10000 OFFSET 0)"},
            {"playlist recents", R"(SELECT "channel"."id" FROM "channel" JOIN "playlist" ON "playlist"."id" = "channel"."playlistId" WHERE "channel"."playlistId" = 1 AND "channel"."datePlayed" IS NOT NULL ORDER BY "channel"."datePlayed" DESC LIMIT 4)"},
        };
        pool->read([&](Database& db) {
            for (const auto& [name, sql] : statements) {
                std::printf("query plan, %s:\n", name);
                db.fetchAll<int>(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {}, [](const platform::sql::Row& row) {
                    std::printf("  %s\n", qPrintable(row.textAt(3)));
                    return 0;
                });
            }
        });
        std::fflush(stdout);
    }

    QTemporaryDir dir_;
};

template <typename Request>
void runRequest(benchmark::State& state, const Request& request)
{
    auto& database = MillionChannels::instance();
    size_t rows = 0;
    for (auto _ : state) {
        const auto result = database.pool->read([&](Database& db) { return request.fetch(db); });
        rows = size_t(result.size());
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(rows);
}

void BM_FavoritesOver1MChannels(benchmark::State& state) { runRequest(state, M3UFavoriteRequest()); }
void BM_RecentsOver1MChannels(benchmark::State& state) { runRequest(state, M3URecentRequest{100}); }
void BM_RecentlyDeletedOver1MChannels(benchmark::State& state) { runRequest(state, M3URecentlyDeletedRequest{100}); }
void BM_PlaylistRecentsOver1MChannels(benchmark::State& state)
{
    runRequest(state, M3U::Recent::request(MillionChannels::instance().firstPlaylistId));
}
BENCHMARK(BM_FavoritesOver1MChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentsOver1MChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentlyDeletedOver1MChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaylistRecentsOver1MChannels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithoutWidgets(argc, argv);
}
