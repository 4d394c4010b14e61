// From the press of "Subscribe" to the new playlist in the list of sources, for a 100,000-channel
// playlist by address and for a 100 MB picked file, with the GUI thread's longest gap between two
// turns of a 5 ms timer over the same time.
#include "bench/support/BenchmarkMain.h"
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
#include <QTimer>

#include <benchmark/benchmark.h>

#include <clocale>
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

struct Figures {
    double seconds = 0;
    double longestGapMs = 0;
};

// Presses Subscribe on the form and waits until the data source lists the new playlist.
Figures pressAndWait(NewPlaylistView& form, M3UDataSource& source, const QUrl& url)
{
    QElapsedTimer clock;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    qint64 previous = 0;
    double longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, (now - previous) / 1e6);
        previous = now;
    });
    auto listed = [&] {
        if (!source.playlists())
            return false;
        for (const M3U::Playlist& playlist : *source.playlists())
            if (playlist.url == url)
                return true;
        return false;
    };
    clock.start();
    ticker.start();
    QTest::mouseClick(form.subscribeButton(), Qt::LeftButton);
    QTest::qWaitFor(listed, 60000);
    Figures figures{clock.nsecsElapsed() / 1e9, 0};
    // The rest of the run (record, registration) belongs to the same press.
    QTest::qWaitFor([&] { return form.state() == SubscribeState::idle; }, 60000);
    ticker.stop();
    figures.longestGapMs = longest;
    return figures;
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
        const Figures figures = pressAndWait(*form, source, url);
        state.SetIterationTime(figures.seconds);
        state.counters["longest_gui_gap_ms"] = figures.longestGapMs;
        state.PauseTiming();
        testsupport::runTask(manager.waitForSyncs());
        if (const auto& listed = source.playlists())
            for (const M3U::Playlist& playlist : *listed)
                if (playlist.url == url)
                    testsupport::runTask(manager.unsubscribe(playlist, std::nullopt));
        QTest::qWaitFor([&] { return provider.subscriptions().isEmpty(); }, 10000);
        state.ResumeTiming();
    }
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
