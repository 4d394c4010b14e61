// The source sheets at scale: the information sheet of a 100,000-channel playlist whose thumbnail
// folder holds 50,000 files (built and painted; and until its used space shows), the groups
// chooser with 5,000 groups (open and painted; one scroll step), and the export of 100,000
// channels to M3U bytes.
#include "bench/support/BenchmarkMain.h"
#include "app/indexing/M3UIndexingManager.h"
#include "app/playlists/M3UGroupsView.h"
#include "app/playlists/PlaylistInfoView.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/manager/M3UPlaylistExport.h"
#include "app/model/export/M3UEncoder.h"
#include "Orvane/engine/QVConfig.h"
#include "platform/sql/DatabasePool.h"
#include "platform/storage/AppDataStorable.h"
#include "platform/ui/theme/Animation.h"
#include "tests/support/PlaylistRecords.h"
#include "tests/support/Tasks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <clocale>

namespace {

struct BigPlaylist {
    std::shared_ptr<platform::sql::DatabasePool> pool;
    M3U::Playlist playlist;
};

// 100,000 channels in 5,000 groups, and 50,000 thumbnails of 2 KB in its folder.
BigPlaylist& bigPlaylist()
{
    static BigPlaylist big = [] {
        bench::scratchHome();
        static const platform::storage::AppGroup group;
        orvane::QVConfig::setStorage(&group);
        BigPlaylist made;
        made.pool = DatabaseFiles::openM3UDatabase();
        QList<M3U::Channel> channels;
        channels.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            channels.append(testsupport::makeChannel(QStringLiteral("Channel %1").arg(i), QStringLiteral("http://s.test/%1.m3u8").arg(i),
                                                     QStringLiteral("Group %1").arg(i % 5000)));
        M3U::Playlist p = testsupport::makePlaylist(QUrl("http://tv.test/big.m3u"), QDateTime::currentDateTimeUtc(), 1, QStringLiteral("Big"));
        p.configuration.extm3uAttributes.insert(QStringLiteral("x-tvg-url"), QStringLiteral("http://g.test/a.xml,http://g.test/b.xml"));
        made.playlist = made.pool->write([&](platform::sql::Database& db) { return M3UDatabase::insertPlaylist(db, p, channels); });
        const QString folder = *M3UIndexingManager::directory(made.playlist.url);
        QDir().mkpath(folder);
        const QByteArray png(2048, 'x');
        for (int i = 0; i < 50000; ++i) {
            QFile file(folder + QStringLiteral("/%1.png").arg(i));
            if (file.open(QIODevice::WriteOnly))
                file.write(png);
        }
        return made;
    }();
    return big;
}

PlaylistInfoView::Context context(const BigPlaylist& big)
{
    return {{std::nullopt, false, std::nullopt}, M3U::PlaylistEdits(big.pool, nullptr, nullptr),
            [](const QUrl& url) { return new QLabel(url.toString()); }, {}};
}

void BM_InformationSheetPainted(benchmark::State& state)
{
    BigPlaylist& big = bigPlaylist();
    ui::AnimationsDisabled still;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        PlaylistInfoView sheet(big.playlist, std::nullopt, context(big));
        sheet.resize(1024, 768);
        sheet.show();
        sheet.grab();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QSignalSpy measured(&sheet, &PlaylistInfoView::thumbnailSpaceMeasured);
        measured.wait(30000);
    }
}

void BM_InformationSheetUntilThumbnailSpaceShows(benchmark::State& state)
{
    BigPlaylist& big = bigPlaylist();
    ui::AnimationsDisabled still;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        PlaylistInfoView sheet(big.playlist, std::nullopt, context(big));
        QSignalSpy measured(&sheet, &PlaylistInfoView::thumbnailSpaceMeasured);
        sheet.resize(1024, 768);
        sheet.show();
        if (measured.count() == 0)
            measured.wait(30000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

void BM_GroupsChooserOpenAndScroll(benchmark::State& state)
{
    BigPlaylist& big = bigPlaylist();
    ui::AnimationsDisabled still;
    double scrollSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        M3UGroupsView chooser(big.playlist, M3U::PlaylistEdits(big.pool, nullptr, nullptr));
        chooser.resize(600, 800);
        chooser.show();
        chooser.grab();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QElapsedTimer scroll;
        scroll.start();
        QScrollBar* bar = chooser.list()->verticalScrollBar();
        for (int step = 0; step < 60; ++step) {
            bar->setValue(bar->value() + 40);
            chooser.list()->viewport()->repaint();
        }
        scrollSeconds += scroll.nsecsElapsed() / 1e9 / 60;
    }
    state.counters["scroll_frame_ms"] = benchmark::Counter(scrollSeconds * 1000, benchmark::Counter::kAvgIterations);
}

void BM_ExportHundredThousandChannels(benchmark::State& state)
{
    BigPlaylist& big = bigPlaylist();
    for (auto _ : state) {
        const QByteArray bytes = testsupport::runTask(M3UPlaylistExport::exportPlaylist(big.playlist, M3UExportType::m3uPlaylist, big.pool));
        benchmark::DoNotOptimize(bytes.size());
    }
}

} // namespace

BENCHMARK(BM_InformationSheetPainted)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InformationSheetUntilThumbnailSpaceShows)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupsChooserOpenAndScroll)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHundredThousandChannels)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
