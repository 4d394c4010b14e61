// The application's start at the size the issue names: 1,000,000 channels in 100 playlists.
// From building the services to the first painted list (the list of sources, or the home
// screen's channels), with the longest the GUI thread stays busy, also while the playlists that
// are due refresh from a loopback server and the home screen opens on the first of them, as
// refreshed; and the reads behind the play history and the recently deleted channels.
#include "bench/support/BenchmarkMain.h"
#include "bench/support/BusyWatch.h"
#include "bench/support/ThreadCpuClock.h"
#include "bench/support/WaitUntil.h"

#include "app/browser/OrderedRecents.h"
#include "app/playlists/PlaylistsView.h"
#include "app/playlists/PlaylistsViewController.h"
#include "app/shell/AppServices.h"
#include "app/shell/AppStartup.h"
#include "app/shell/MainWindow.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/settings/UserDefaults.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/StoredDate.h"
#include "platform/time/Clock.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/theme/Animation.h"

#include "tests/support/LoopbackServer.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int playlistCount = 100;
constexpr int channelsPerPlaylist = 10000;
constexpr int duePlaylists = 5; // refreshed from loopback at start

// The manager restores the user's sources in tasks of its own: they must end before it goes.
void settle(shell::AppServices& app)
{
    bench::waitUntil([&] { return app.subscriptions().hasLoaded() && !app.playlistManager().isDuringCKRestoring(); }, 120000);
}

// One home for the whole run: the database is built once.
struct Data {
    testsupport::LoopbackServer server;
    QUrl listURL(int i) const { return server.url(QStringLiteral("/list-%1.m3u").arg(i)); }

    Data()
    {
        bench::scratchHome();
        std::string text = "#EXTM3U\n";
        for (int i = 0; i < channelsPerPlaylist; ++i)
            text += "#EXTINF:-1 group-title=\"Group " + std::to_string(i % 50) + "\",Channel " + std::to_string(i) +
                    "\nhttp://127.0.0.1:9/" + std::to_string(i) + ".ts\n";
        for (int p = 0; p < duePlaylists; ++p)
            server.serve("/list-" + std::to_string(p) + ".m3u", text, "audio/x-mpegurl");

        shell::AppServices app(shell::AppServices::Instances::owned);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int p = 0; p < playlistCount; ++p) {
            QList<M3U::Channel> channels;
            channels.reserve(channelsPerPlaylist);
            for (int i = 0; i < channelsPerPlaylist; ++i) {
                M3U::Channel c;
                c.index = i;
                c.title = QStringLiteral("Channel %1").arg(i);
                c.urlString = QStringLiteral("http://127.0.0.1:9/%1.ts").arg(i);
                c.duration = -1;
                // A thousand played and a thousand deleted, spread over the whole table.
                if (i % 1000 == 7)
                    c.datePlayed = now.addSecs(-(qint64(p) * 10 + i / 1000) * 3600);
                if (i % 1000 == 500)
                    c.pIndex = -1;
                channels << c;
            }
            M3U::Playlist playlist = M3U::Playlist::make(M3U::PlaylistType::m3u, listURL(p), QStringLiteral("Playlist %1").arg(p), p,
                                                         now, 0x0A84FF, false);
            app.playlistDatabase()->write([&](platform::sql::Database& db) { return M3UDatabase::insertPlaylist(db, playlist, channels); });
            app.subscriptions().addM3U(listURL(p), std::nullopt, playlist.title, 0x0A84FF, false);
        }
        app.subscriptions().save();
        settle(app);
        platform::settings::UserDefaults::standard().set(platform::settings::keys::iptvRefreshFrequency, qint64(10)); // daily
    }

    // The first few playlists were last updated two days ago: due under the daily frequency.
    void makeDue(shell::AppServices& app) const
    {
        const QString twoDaysAgo = platform::sql::StoredDate::text(QDateTime::currentDateTimeUtc().addDays(-2));
        app.playlistDatabase()->write([&](platform::sql::Database& db) {
            db.execute(QStringLiteral(R"(UPDATE "playlist" SET "updated" = ? WHERE "order" < ?)"), {twoDaysAgo, qint64(duePlaylists)});
            return 0;
        });
    }
};

Data& data()
{
    static Data made;
    return made;
}

// The list on top: the home screen's channels when the user's sources were known as the window
// opened, else the list of sources.
ui::CollectionView* topList(shell::MainWindow& window)
{
    ui::ViewController* top = window.navigation()->topViewController();
    if (auto* home = qobject_cast<M3UHomeViewController*>(top))
        return home->playlistViewController() ? &home->playlistViewController()->collectionView() : nullptr;
    auto* sources = qobject_cast<PlaylistsViewController*>(top);
    return sources && sources->playlistsView() ? sources->playlistsView()->collectionView() : nullptr;
}

// Whether a list with tiles has been painted on screen: a paint of its viewport once tiles showed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(shell::MainWindow& window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted_ && event->type() == QEvent::Paint) {
            ui::CollectionView* list = topList(window_);
            painted_ = list && watched == list->viewport() && list->visibleCellCount() > 0;
        }
        return false;
    }

private:
    shell::MainWindow& window_;
    bool painted_ = false;
};

bool listPainted(shell::MainWindow& window)
{
    ui::CollectionView* list = topList(window);
    return list && list->visibleCellCount() > 0;
}

// The home screen is on top and shows the channels of its playlist as stored now: pushed once the
// stored sources were read, and loaded again after a refresh wrote its playlist.
bool homeShowsStoredPlaylist(shell::MainWindow& window)
{
    auto* home = qobject_cast<M3UHomeViewController*>(window.navigation()->topViewController());
    return home && home->playlist() && home->playlistInfo() && home->playlistInfo()->playlist() == *home->playlist() &&
           listPainted(window);
}

void BM_ServicesToFirstPaintedList(benchmark::State& state)
{
    Data& d = data();
    {
        // The window system's and the fonts' first use belong to no start in particular.
        shell::AppServices app(shell::AppServices::Instances::owned);
        shell::MainWindow window(app);
        window.show();
        bench::waitUntil([&] { return listPainted(window); }, 60000);
        settle(app);
    }
    ui::AnimationsDisabled still;
    double longestToPaint = 0;
    double cpuToPaint = 0;
    double longestWhileRefreshing = 0;
    double longestCpuWhileRefreshing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            shell::AppServices app(shell::AppServices::Instances::owned);
            d.makeDue(app);
        }
        const std::size_t requestsBefore = d.server.requests().size();
        bench::BusyWatch watch;
        state.ResumeTiming();
        const qint64 cpuStart = bench::threadCpuNanoseconds();

        shell::AppServices app(shell::AppServices::Instances::owned);
        shell::startUp(app);
        shell::MainWindow window(app);
        PaintWatch paint(window);
        window.show();
        if (!bench::waitUntil([&] { return paint.painted(); }, 60000)) {
            state.SkipWithError("no list");
            break;
        }

        cpuToPaint += double(bench::threadCpuNanoseconds() - cpuStart) / 1e6;
        state.PauseTiming();
        longestToPaint = std::max(longestToPaint, watch.longestMs());
        // The due playlists download, parse and store while the window is up, and the home screen
        // goes on top and shows the first of them as refreshed: from here on the user could act,
        // so from here on the GUI thread must keep turning.
        bench::BusyWatch afterPaint;
        const bool refreshed = bench::waitUntil(
            [&] {
                return d.server.requests().size() >= requestsBefore + duePlaylists && !app.playlistManager().isInUpdating() &&
                       homeShowsStoredPlaylist(window);
            },
            120000);
        if (!refreshed) {
            state.SkipWithError("the due playlists did not refresh");
            break;
        }
        longestWhileRefreshing = std::max(longestWhileRefreshing, afterPaint.longestMs());
        longestCpuWhileRefreshing = std::max(longestCpuWhileRefreshing, double(afterPaint.longestCpu) / 1e6);
        settle(app);
        state.ResumeTiming();
    }
    // The GUI thread's own processor time from the services to the painted list, the mean of the
    // iterations: the iteration's wall time less what a loaded machine made it wait.
    state.counters["cpuToPaintMs"] = state.iterations() ? cpuToPaint / double(state.iterations()) : 0;
    // Building the services and the window is one stretch before the window is up.
    state.counters["longestBusyToPaintMs"] = longestToPaint;
    state.counters["longestBusyWhileRefreshingMs"] = longestWhileRefreshing;
    // The same stretches counted in the GUI thread's own processor time: what a loaded machine adds is left out.
    state.counters["longestBusyCpuWhileRefreshingMs"] = longestCpuWhileRefreshing;
}
BENCHMARK(BM_ServicesToFirstPaintedList)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

template <typename Request>
void readRecents(benchmark::State& state, bool grouped)
{
    data();
    shell::AppServices app(shell::AppServices::Instances::owned);
    const auto database = app.playlistDatabase();
    const QTimeZone zone = platform::Clock::current()->timeZone();
    qsizetype entries = 0;
    for (auto _ : state) {
        const QList<M3U::Recent> recents = database->read([](platform::sql::Database& db) { return Request{100}.fetch(db); });
        if (grouped)
            benchmark::DoNotOptimize(OrderedRecents::grouped(recents, zone));
        entries = recents.size();
    }
    state.counters["entries"] = double(entries);
}

void BM_History(benchmark::State& state)
{
    readRecents<M3URecentRequest>(state, true);
}
BENCHMARK(BM_History)->Unit(benchmark::kMillisecond);

void BM_RecentlyDeleted(benchmark::State& state)
{
    readRecents<M3URecentlyDeletedRequest>(state, false);
}
BENCHMARK(BM_RecentlyDeleted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv, bench::Display::asLaunched);
}
