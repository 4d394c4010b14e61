// The whole update of a 100,000-channel playlist from a loopback server (download, parse, merge,
// store), and loading the model of a 10,000-channel playlist.
#include "bench/support/BenchmarkMain.h"
#include "app/model/download/M3UDecoder.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/manager/M3UManagerStore.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "platform/sql/DatabasePool.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>
#include <string>

namespace {

std::string playlistText(int count, int variant)
{
    std::string text = "#EXTM3U x-tvg-url=\"http://guide.example/epg.xml\"\n";
    text.reserve(std::size_t(count) * 120);
    for (int i = 0; i < count; ++i) {
        const int id = i + variant * (count / 20); // a twentieth of the list changes per variant
        text += "#EXTINF:-1 tvg-id=\"ch" + std::to_string(id) + "\" tvg-logo=\"http://logo.example/" + std::to_string(id)
            + ".png\" group-title=\"Group " + std::to_string(id % 40) + "\",Channel " + std::to_string(id)
            + "\nhttp://stream.example/live/" + std::to_string(id) + ".ts\n";
    }
    return text;
}

M3U::Manager::Services services(const std::shared_ptr<platform::sql::DatabasePool>& pool)
{
    return M3U::Manager::Services{pool, nullptr, nullptr, nullptr, nullptr, M3U::Kordal(QUrl())};
}

void BM_UpdateHundredThousandChannels(benchmark::State& state)
{
    bench::scratchHome();
    constexpr int count = 100000;
    testsupport::LoopbackServer server;
    testsupport::LoopbackServer::Reply first;
    first.body = playlistText(count, 0);
    first.contentType = "application/octet-stream";
    testsupport::LoopbackServer::Reply second = first;
    second.body = playlistText(count, 1);
    int served = 0;
    server.route("GET", "/big.m3u", [&](const testsupport::LoopbackServer::Request&) { return ++served % 2 ? second : first; });

    auto pool = DatabaseFiles::openM3UDatabase();
    M3U::Manager manager(services(pool));
    M3U::Playlist playlist = M3U::Playlist::make(M3U::PlaylistType::m3u, server.url(QStringLiteral("/big.m3u")),
                                                 QStringLiteral("Big"), 1, std::nullopt, 0, false);
    playlist = pool->write([&](platform::sql::Database& db) { return M3UDatabase::insertPlaylist(db, playlist, {}); });
    playlist = testsupport::runTask(manager.update(playlist, true)); // the stored 100,000 channels
    // Some favourites and plays for the merge to carry over.
    pool->write([&](platform::sql::Database& db) {
        db.execute(QStringLiteral("UPDATE \"channel\" SET \"pIndex\" = \"id\" % 50 WHERE \"id\" % 97 = 0"));
    });
    for (auto _ : state)
        playlist = testsupport::runTask(manager.update(playlist, true));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateHundredThousandChannels)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadTenThousandChannelModel(benchmark::State& state)
{
    bench::scratchHome();
    auto pool = DatabaseFiles::openM3UDatabase();
    QList<M3U::Channel> channels;
    for (int i = 0; i < 10000; ++i) {
        M3U::Channel c;
        c.index = i;
        c.title = QStringLiteral("Channel %1").arg(i % 9000);
        c.urlString = QStringLiteral("http://stream.example/model/%1.ts").arg(i);
        c.attributes.insert(QStringLiteral("group-title"), QStringLiteral("Group %1").arg(i % 40));
        c.attributes.insert(QStringLiteral("tvg-logo"), QStringLiteral("http://logo.example/%1.png").arg(i));
        channels.append(c);
    }
    M3U::Playlist playlist = M3U::Playlist::make(M3U::PlaylistType::m3u, QUrl(QStringLiteral("http://h/model.m3u")),
                                                 QStringLiteral("Model"), 2, std::nullopt, 0, false);
    playlist = pool->write([&](platform::sql::Database& db) { return M3UDatabase::insertPlaylist(db, playlist, channels); });
    M3U::Manager manager(services(pool));
    for (auto _ : state) {
        M3U::PlaylistInfo info(playlist, pool, &manager);
        benchmark::DoNotOptimize(info.categories().size());
    }
}
BENCHMARK(BM_LoadTenThousandChannelModel)->Unit(benchmark::kMillisecond);

// The phases of the update alone: download and parse; then read, merge and write.
void BM_UpdatePhases(benchmark::State& state)
{
    bench::scratchHome();
    constexpr int count = 100000;
    testsupport::LoopbackServer server;
    testsupport::LoopbackServer::Reply body;
    body.body = playlistText(count, 1);
    body.contentType = "application/octet-stream";
    server.serve("/phases.m3u", body);
    auto pool = DatabaseFiles::openM3UDatabase();
    const QUrl url = server.url(QStringLiteral("/phases.m3u"));
    M3U::Playlist playlist = M3U::Playlist::make(M3U::PlaylistType::m3u, url, QStringLiteral("P"), 3, std::nullopt, 0, false);
    const PlaylistDecodeResult stored = testsupport::runTask(M3UDecoder().decode(url));
    playlist = pool->write([&](platform::sql::Database& db) { return M3UDatabase::insertPlaylist(db, playlist, stored.channels); });
    const bool download = state.range(0) == 0;
    for (auto _ : state) {
        if (download) {
            benchmark::DoNotOptimize(testsupport::runTask(M3UDecoder().decode(url)).channels.size());
        } else {
            pool->write([&](platform::sql::Database& db) {
                return M3UManagerStore::storeMergedUpdate(db, *playlist.id, stored, QDateTime::currentDateTimeUtc());
            });
        }
    }
}
BENCHMARK(BM_UpdatePhases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The model's two parts: reading 10,000 channels, and grouping them.
void BM_ModelPhases(benchmark::State& state)
{
    bench::scratchHome();
    auto pool = DatabaseFiles::openM3UDatabase();
    const auto playlists = pool->read([](platform::sql::Database& db) { return M3UPlaylistReads::fetchAll(db); });
    M3U::Playlist model;
    for (const auto& p : playlists)
        if (p.title == QStringLiteral("Model"))
            model = p;
    const QList<M3U::Channel> channels = pool->read([&](platform::sql::Database& db) {
        return M3UPlaylistReads::enabledChannels(db, model, 10000);
    });
    const bool read = state.range(0) == 0;
    for (auto _ : state) {
        if (read)
            benchmark::DoNotOptimize(pool->read([&](platform::sql::Database& db) {
                return M3UPlaylistReads::enabledChannels(db, model, 10000);
            }).size());
        else
            benchmark::DoNotOptimize(M3U::groupCategories(channels).size());
    }
}
BENCHMARK(BM_ModelPhases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithoutWidgets(argc, argv);
}
