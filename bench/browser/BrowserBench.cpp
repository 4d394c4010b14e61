// The channel browser at the size the issue names: 10,000 channels in 500 groups. Push to the
// first tiles (and the longest the GUI thread stays busy meanwhile, by the wall clock and in its
// own CPU time), a keystroke to a repainted grid, and a scroll frame, with how many tiles are
// alive against how many show.
#include "bench/support/BenchmarkMain.h"
#include "bench/support/BusyWatch.h"
#include "bench/support/WaitUntil.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/model/AttributeKeys.h"
#include "app/shell/AppServices.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/sql/DatabasePool.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/theme/Animation.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <clocale>

namespace {

constexpr int channelCount = 10000;
constexpr int groupCount = 500;

struct Home {
    QTemporaryDir dir;
    std::unique_ptr<shell::AppServices> app;
    M3U::Playlist stored;

    Home()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, dir.path().toUtf8() + "/" + name);
        app = std::make_unique<shell::AppServices>(shell::AppServices::Instances::owned);
        QList<M3U::Channel> channels;
        for (int i = 0; i < channelCount; ++i) {
            M3U::Channel c;
            c.index = i;
            c.title = QStringLiteral("Channel %1 News").arg(i);
            c.urlString = QStringLiteral("http://127.0.0.1:9/%1.ts").arg(i);
            c.attributes.insert(M3U::AttributeKey::groupTitle.toString(), QStringLiteral("Group %1").arg(i % groupCount));
            channels << c;
        }
        const M3U::Playlist playlist = M3U::Playlist::make(M3U::PlaylistType::m3u, QUrl("http://127.0.0.1:9/big.m3u"), "Big", 0,
                                                           QDateTime::currentDateTimeUtc(), 0, false);
        stored = app->playlistDatabase()->write(
            [&](platform::sql::Database& db) { return M3UDatabase::insertPlaylist(db, playlist, channels); });
        platform::settings::AppDefaults<std::optional<QString>>(std::nullopt,
                                                                platform::settings::keys::iptvDefaultChannelPlaylistCategoryFilter)
            .setValue(std::nullopt);
    }
};

// The application's window, made once: a playlist is pushed into a window that already shows, so
// making the window and its first paint belong to start-up, not to the push.
struct Stage {
    ui::AnimationsDisabled still;
    M3UHomeNavigationController* navigation;
    std::unique_ptr<ui::Window> window;

    Stage()
    {
        navigation = new M3UHomeNavigationController(new ui::ViewController);
        window = std::make_unique<ui::Window>(navigation);
        window->resize(1280, 800);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
};

struct Screen {
    Stage& stage;
    M3UHomeViewController* home;
    M3UPlaylistViewController* collection = nullptr;

    Screen(Stage& on, Home& data) : stage(on)
    {
        home = new M3UHomeViewController(data.app->browserServices());
        stage.navigation->pushViewController(home, false);
    }
    // The stack deletes the popped screen later: deletions wait for the event loop, which the
    // benchmark only turns, so they are sent here.
    ~Screen()
    {
        QPointer<M3UHomeViewController> popped(home);
        stage.navigation->popViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (popped)
            qFatal("the popped home screen is still alive");
    }
    bool waitForTiles()
    {
        return bench::waitUntil([&] {
            collection = home->playlistViewController();
            return collection && collection->collectionView().visibleCellCount() > 0;
        }, 60000);
    }
    // The model announces its load one turn after the tiles show: wait for that turn.
    bool waitForSettled()
    {
        return bench::waitUntil([&] { return home->playlistInfo() && home->playlistInfo()->channel().has_value(); }, 60000);
    }
};

void BM_PushToFirstTiles(benchmark::State& state)
{
    Home data;
    Stage stage;
    {
        // The fonts' and the tiles' first use is the application's start-up, not the push.
        Screen warmUp(stage, data);
        warmUp.waitForTiles();
        warmUp.waitForSettled();
    }
    qint64 longest = 0;
    qint64 longestCpu = 0;
    for (auto _ : state) {
        bench::BusyWatch watch;
        auto screen = std::make_unique<Screen>(stage, data);
        if (!screen->waitForTiles())
            state.SkipWithError("no tiles");
        state.PauseTiming();
        screen->waitForSettled();
        longest = std::max(longest, watch.longest);
        longestCpu = std::max(longestCpu, watch.longestCpu);
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["longestBusyMs"] = double(longest) / 1e6;
    state.counters["longestBusyCpuMs"] = double(longestCpu) / 1e6;
}
BENCHMARK(BM_PushToFirstTiles)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_KeystrokeToRepaintedGrid(benchmark::State& state)
{
    Home data;
    Stage stage;
    Screen screen(stage, data);
    if (!screen.waitForTiles())
        return state.SkipWithError("no tiles");
    ui::CollectionView& view = screen.collection->collectionView();
    const QStringList texts{"c", "ch", "cha", "chan", "chann", "channel 1", "channel 12", "channel 123", ""};
    int applied = 0;
    QObject::connect(screen.collection, &M3UPlaylistViewController::snapshotApplied, [&] { ++applied; });
    int i = 0;
    for (auto _ : state) {
        const int before = applied;
        screen.collection->search(texts[i++ % texts.size()]);
        bench::waitUntil([&] { return applied > before; }, 60000);
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_KeystrokeToRepaintedGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollFrameWithThumbnails(benchmark::State& state)
{
    Home data;
    Stage stage;
    Screen screen(stage, data);
    if (!screen.waitForTiles())
        return state.SkipWithError("no tiles");
    ui::CollectionView& view = screen.collection->collectionView();
    QScrollBar* bar = view.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((bar->value() + 120) % std::max(1, bar->maximum()));
        view.viewport()->repaint();
        ++step;
    }
    state.counters["liveTiles"] = view.liveCellCount();
    state.counters["visibleTiles"] = double(view.indexPathsForVisibleItems().size());
}
BENCHMARK(BM_ScrollFrameWithThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv, bench::Display::asLaunched);
}
