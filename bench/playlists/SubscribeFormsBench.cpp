// From the press of "Subscribe" to the new playlist in the list of sources, for a 100,000-channel
// playlist by address and for a 100 MB picked file, with the GUI thread's longest stretch between
// two turns of its event loop over the same time (wall clock, the thread's own CPU time, and how much of
// the longest stretch it waited for a core), and
// the same stretches while the playlist and its record are removed again.
#include "bench/support/BenchmarkMain.h"
#include "bench/support/BusyWatch.h"
#include "bench/support/WaitUntil.h"
#include "app/playlists/NewPlaylistView.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/subscriptions/Persistence.h"
#include "app/storage/webservice/M3UToken.h"
#include "platform/sql/DatabasePool.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/theme/Animation.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// `count` channels; each entry padded with a long logo address to `entryBytes` when given.
std::string playlistText(int count, std::size_t entryBytes = 0)
{
    std::string text = "#EXTM3U\n";
    text.reserve(std::size_t(count) * std::max<std::size_t>(entryBytes, 130));
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(i);
        std::string logo = "http://logo.example/" + id;
        std::string entry = "#EXTINF:-1 tvg-id=\"ch" + id + "\" group-title=\"Group " + std::to_string(i % 40)
            + "\" tvg-logo=\"" + logo + ".png\",Channel " + id + "\nhttp://stream.example/live/" + id + ".ts\n";
        if (entry.size() < entryBytes)
            entry.insert(entry.find(".png"), std::string(entryBytes - entry.size(), 'x'));
        text += entry;
    }
    return text;
}

// Under a sanitizer and on a loaded machine a step takes many times its usual time: the waits are
// long, and a wait that still runs out ends the run (see settle()).
constexpr int capMs = 600000;

struct Figures {
    double seconds = 0;
    double longestGapMs = 0;
    double longestGapCpuMs = 0;
    double longestGapWaitMs = 0;
};

// Presses Subscribe on the form and waits until the data source lists the new playlist; nothing
// when it never does.
std::optional<Figures> pressAndWait(NewPlaylistView& form, M3UDataSource& source, const QUrl& url)
{
    auto listed = [&] {
        if (!source.playlists())
            return false;
        for (const M3U::Playlist& playlist : *source.playlists())
            if (playlist.url == url)
                return true;
        return false;
    };
    QElapsedTimer clock;
    bench::BusyWatch watch;
    clock.start();
    QTest::mouseClick(form.subscribeButton(), Qt::LeftButton);
    if (!bench::waitUntil(listed, capMs))
        return std::nullopt;
    Figures figures{clock.nsecsElapsed() / 1e9, 0, 0, 0};
    // The rest of the run (record, registration) belongs to the same press.
    if (!bench::waitUntil([&] { return form.state() == SubscribeState::idle; }, capMs))
        return std::nullopt;
    figures.longestGapMs = watch.longestMs();
    figures.longestGapCpuMs = double(watch.longestCpu) / 1e6;
    figures.longestGapWaitMs = watch.longestWaitMs();
    return figures;
}

// A run that gives up must not free the manager, its stores or the server while a subscription or
// a sync still uses them: once resumed, that work would reach freed objects. It waits for both to
// end; when they never do, nothing can be freed safely and the process ends.
void settle(const NewPlaylistView& form, M3U::Manager& manager)
{
    if (!bench::waitUntil([&] { return form.state() == SubscribeState::idle; }, capMs)) {
        std::fputs("subscribe_forms_bench: a subscription never ended\n", stderr);
        std::abort();
    }
    testsupport::runTask(manager.waitForSyncs());
}

void run(benchmark::State& state, bool fromFile)
{
    bench::scratchHome();
    ui::AnimationsDisabled still;
    testsupport::LoopbackServer server;
    testsupport::LoopbackServer::Reply body;
    body.contentType = "application/octet-stream";
    QString filePath;
    if (fromFile) {
        filePath = bench::scratchHome() + QStringLiteral("/picked.m3u");
        QFile file(filePath);
        file.open(QIODevice::WriteOnly);
        const std::string text = playlistText(100000, 1000); // 100 MB
        file.write(text.data(), qint64(text.size()));
        state.counters["file_mb"] = double(text.size()) / 1e6;
    } else {
        body.body = playlistText(100000);
        server.serve("/big.m3u", body);
    }

    M3U::Token::device().getOrCreate();
    auto pool = DatabaseFiles::openM3UDatabase();
    Persistence persistence(bench::scratchHome() + QStringLiteral("/store-%1/coredata.store").arg(fromFile));
    CKSubscriptionsProvider provider(persistence);
    M3U::Manager manager(M3U::Manager::Services{pool, &provider, &persistence, &M3U::Token::device(),
                                                &M3U::Token::shared(), M3U::Kordal(QUrl())});
    M3UDataSource source(pool);
    const QUrl url = fromFile ? QUrl::fromLocalFile(filePath) : server.url(QStringLiteral("/big.m3u"));

    double longestGap = 0;
    double longestGapCpu = 0;
    double longestGapWait = 0; // of the run with the longest stretch
    double removalGap = 0;
    double removalGapCpu = 0;
    for (auto _ : state) {
        auto* form = new NewPlaylistView(fromFile ? UserInput::SubscribeType::newPlaylistFromFile
                                                  : UserInput::SubscribeType::newPlaylistFromURL,
                                         manager);
        ui::Window window(form);
        window.resize(600, 800);
        window.show();
        if (fromFile) {
            form->addPickedFiles({url});
        } else {
            form->urlField()->setText(url.toString());
            form->titleField()->setText(QStringLiteral("Big"));
        }
        // The press comes once the form is on screen, as a user's would.
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the form was never shown");
            break;
        }
        const std::optional<Figures> figures = pressAndWait(*form, source, url);
        if (!figures) {
            state.SkipWithError("the playlist was never listed");
            settle(*form, manager);
            break;
        }
        state.SetIterationTime(figures->seconds);
        if (figures->longestGapMs > longestGap)
            longestGapWait = figures->longestGapWaitMs;
        longestGap = std::max(longestGap, figures->longestGapMs);
        longestGapCpu = std::max(longestGapCpu, figures->longestGapCpuMs);
        state.PauseTiming();
        testsupport::runTask(manager.waitForSyncs());
        {
            bench::BusyWatch watch;
            // A copy: the data source replaces its list while the removal runs.
            const M3UDataSource::Playlists listed = source.playlists().value_or(M3UDataSource::Playlists());
            for (const M3U::Playlist& playlist : listed)
                if (playlist.url == url)
                    testsupport::runTask(manager.unsubscribe(playlist, std::nullopt));
            if (!bench::waitUntil([&] { return provider.hasLoaded() && provider.subscriptions().isEmpty(); }, capMs)) {
                state.SkipWithError("the record was never removed");
                state.ResumeTiming();
                settle(*form, manager);
                break;
            }
            testsupport::runTask(manager.waitForSyncs());
            removalGap = std::max(removalGap, watch.longestMs());
            removalGapCpu = std::max(removalGapCpu, double(watch.longestCpu) / 1e6);
        }
        state.ResumeTiming();
    }
    state.counters["longest_gui_gap_ms"] = longestGap;
    state.counters["longest_gui_cpu_ms"] = longestGapCpu;
    state.counters["longest_gui_gap_wait_ms"] = longestGapWait;
    state.counters["removal_gui_gap_ms"] = removalGap;
    state.counters["removal_gui_cpu_ms"] = removalGapCpu;
}

void BM_PressToListedHundredThousandByAddress(benchmark::State& state) { run(state, false); }
void BM_PressToListedHundredMegabyteFile(benchmark::State& state) { run(state, true); }

} // namespace

BENCHMARK(BM_PressToListedHundredThousandByAddress)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressToListedHundredMegabyteFile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
