// Run by hand: QT_QPA_PLATFORM=offscreen build-dir/bench/guidescreens/guidescreens_bench.
#include "bench/support/BenchmarkMain.h"
#include "bench/support/WaitUntil.h"
#include "app/guidescreens/EPGChannelPair.h"
#include "app/guidescreens/EPGChannelsList.h"
#include "app/guidescreens/EPGDaysListView.h"
#include "app/guidescreens/EPGGridView.h"
#include "app/guidescreens/TimeGridView.h"

#include "app/guide/database/EPGChannelsRequest.h"
#include "app/guide/refresh/EPGManager.h"

#include "bench/guide/BigGuideDatabase.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/core/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>

#include <benchmark/benchmark.h>

using guidebench::BigDatabase;

namespace {

// How long a screen may take to show what the benchmark waits for.
constexpr int screenTimeoutMs = 30000;

GuideScreenServices services(BigDatabase& big)
{
    return {big.pool, nullptr, nullptr};
}

QUrl bigSourceURL(BigDatabase& big)
{
    static const QUrl url("http://127.0.0.1:9/big.xml");
    static bool stored = false;
    if (!stored) {
        big.pool->write([&](platform::sql::Database& db) {
            EPG::TVG tvg = EPG::TVG::withURL(url);
            tvg.guideId = big.channels.front().guideId;
            tvg.save(db);
        });
        stored = true;
    }
    return url;
}

// From the screen's creation to its first frame with the visible rows' programmes painted.
void BM_GridOpen(benchmark::State& state)
{
    auto& big = BigDatabase::shared();
    const QUrl url = bigSourceURL(big);
    for (auto _ : state) {
        ui::Window window(new EPGGridView(url, services(big)));
        auto* grid = static_cast<EPGGridView*>(window.rootViewController());
        window.resize(1280, 800);
        window.show();
        bench::waitUntil([&] {
            if (!grid->showsGrid())
                return false;
            for (int row = 0; row < 10; ++row)
                if (!grid->rows()->at(row).programs)
                    return false;
            return true;
        }, screenTimeoutMs);
        grid->grid().viewport()->repaint();
    }
}
BENCHMARK(BM_GridOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One scroll step and its frame, rows already read.
void BM_GridScrollFrame(benchmark::State& state)
{
    auto& big = BigDatabase::shared();
    ui::Window window(new EPGGridView(bigSourceURL(big), services(big)));
    auto* grid = static_cast<EPGGridView*>(window.rootViewController());
    window.resize(1280, 800);
    window.show();
    bench::waitUntil([&] { return grid->showsGrid(); }, screenTimeoutMs);
    QScrollBar* vertical = grid->grid().verticalScrollBar();
    QScrollBar* horizontal = grid->grid().horizontalScrollBar();
    // Read the rows of the first 200 frames' positions.
    for (int step = 0; step < 200; ++step) {
        vertical->setValue(step * 37);
        grid->grid().viewport()->repaint();
        QCoreApplication::processEvents();
    }
    bench::waitUntil([&] {
        for (int row = 0; row < 200 * 37 / 50 + 20 && row < int(grid->rows()->size()); ++row)
            if (!grid->rows()->at(row).programs)
                return false;
        return true;
    }, screenTimeoutMs);
    int step = 0;
    for (auto _ : state) {
        vertical->setValue((step % 200) * 37);
        horizontal->setValue((step % 50) * 61);
        grid->grid().viewport()->repaint();
        ++step;
    }
}
BENCHMARK(BM_GridScrollFrame)->Unit(benchmark::kMillisecond);

// 30,000 guide channels against a 10,000-channel playlist.
void BM_Pairing(benchmark::State& state)
{
    auto& big = BigDatabase::shared();
    QList<M3U::Channel> playlist;
    for (int i = 0; i < 10000; ++i) {
        M3U::Channel channel;
        channel.index = i;
        channel.title = QStringLiteral("Playlist %1").arg(i);
        if (i % 2)
            channel.attributes = M3U::TextMap{{"tvg-id", QStringLiteral("ch%1.test").arg(i * 3)}};
        else
            channel.attributes = M3U::TextMap{{"tvg-name", QStringLiteral("Channel %1").arg(i * 3)}};
        playlist.append(channel);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(EPGChannelPair::pairs(big.channels, playlist));
}
BENCHMARK(BM_Pairing)->Unit(benchmark::kMillisecond);

// A keystroke in the search of a 30,000-channel guide to the repainted list.
void BM_SearchKeystroke(benchmark::State& state)
{
    auto& big = BigDatabase::shared();
    std::vector<EPGChannelPair> pairs = EPGChannelPair::pairs(big.channels, std::nullopt);
    EPGChannelsList list(std::move(pairs), services(big));
    list.resize(600, 900);
    list.show();
    QCoreApplication::processEvents();
    const QStringList texts{"1", "12", "123", "1234", "123", "12", "1", "9"};
    int i = 0;
    for (auto _ : state) {
        bool changed = false;
        auto connection = QObject::connect(&list, &EPGChannelsList::searchResultChanged, [&] { changed = true; });
        list.searchField().setText(texts[i++ % texts.size()]);
        bench::waitUntil([&] { return changed; }, screenTimeoutMs);
        list.collection().viewport()->repaint();
        QObject::disconnect(connection);
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// A day of 2,000 programmes laid out and painted.
void BM_DayListPaint(benchmark::State& state)
{
    std::vector<EPG::Program> programs;
    const QDateTime start = guidebench::bigGuideStart;
    for (int i = 0; i < 2000; ++i) {
        EPG::ProgramInfo info{i, 1, "ch.test", QStringLiteral("Programme %1").arg(i), QStringLiteral("About %1").arg(i),
                              start.addSecs(i * 40), start.addSecs((i + 1) * 40)};
        EPG::ProgramDetail detail;
        detail.categories = {"News", "Live"};
        programs.push_back({info, i % 10 == 0 ? std::optional<EPG::ProgramDetail>(detail) : std::nullopt});
    }
    const auto days = EPGProgramsDay::group(programs);
    EPGDaysListView view;
    view.resize(600, 900);
    view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view.setDays(days);
        view.setCurrent(days.front().programs[1000]);
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_DayListPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
