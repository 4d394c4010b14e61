// The channel panel over a playlist of 10,000 channels in 500 groups: building it with the
// screen, the first frame of opening it, a filter change with its repaint, a scroll frame, and the
// information pane's once-a-second refresh.
#include "bench/support/BenchmarkMain.h"
#include "app/player/M3UOSDPlaylistView.h"
#include "app/player/PlaybackInfoView.h"
#include "app/player/PlaylistView.h"
#include "app/player/PlaylistViewModel.h"

#include "app/guide/database/EPGDatabase.h"
#include "app/model/grouping/M3UCategory.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/theme/Animation.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <clocale>

namespace {

constexpr int channelCount = 10000;
constexpr int groupCount = 500;

QList<M3U::Channel> channels()
{
    QList<M3U::Channel> made;
    made.reserve(channelCount);
    for (int i = 0; i < channelCount; ++i) {
        M3U::Channel channel;
        channel.id = i + 1;
        channel.index = i;
        channel.title = QStringLiteral("Channel %1 News").arg(i);
        channel.urlString = QStringLiteral("http://127.0.0.1:9/%1.ts").arg(i);
        channel.attributes.insert(QStringLiteral("group-title"), QStringLiteral("Group %1").arg(i % groupCount));
        channel.pIndex = i % 50 == 0 ? 1 : 0;
        made << channel;
    }
    return made;
}

// A temporary home with a playlist database, a loaded playlist and the player's two models.
struct Screen {
    QTemporaryDir home;
    std::shared_ptr<platform::sql::DatabasePool> pool;
    GuideScreenServices guide;
    M3U::Playlist playlist;
    std::unique_ptr<M3U::PlaylistInfo> info;
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo control;
    QWidget host;

    Screen()
    {
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
        pool = DatabaseFiles::openM3UDatabase();
        guide = {EPG::openEPGDatabase(), nullptr, nullptr};
        playlist.id = 1;
        playlist.title = QStringLiteral("Bench");
        playlist.configuration.numOfChannels = channelCount;
        info = std::make_unique<M3U::PlaylistInfo>(playlist, channels(), QList<M3U::Recent>{}, pool);
        info->setChannel(info->channels()[channelCount / 2]);
        host.resize(1280, 720);
        host.show();
        QCoreApplication::processEvents();
    }
};

void BM_BuildPanelWithTheScreen(benchmark::State& state)
{
    ui::AnimationsDisabled still;
    Screen screen;
    for (auto _ : state) {
        auto* panel = new M3UOSDPlaylistView(*screen.info, screen.playback, screen.control, screen.pool, screen.guide, nullptr, &screen.host);
        panel->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete panel;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPanelWithTheScreen)->Unit(benchmark::kMillisecond);

// Opening: the flag's write up to the first painted frame of the slide.
void BM_OpenPanelFirstFrame(benchmark::State& state)
{
    Screen screen;
    auto* panel = new M3UOSDPlaylistView(*screen.info, screen.playback, screen.control, screen.pool, screen.guide, nullptr, &screen.host);
    panel->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        screen.control.setShowPlaylist(!screen.control.showPlaylist());
        screen.host.repaint();
    }
}
BENCHMARK(BM_OpenPanelFirstFrame)->Unit(benchmark::kMillisecond);

void BM_FilterChangeAndRepaint(benchmark::State& state)
{
    ui::AnimationsDisabled still;
    Screen screen;
    auto* panel = new M3UOSDPlaylistView(*screen.info, screen.playback, screen.control, screen.pool, screen.guide, nullptr, &screen.host);
    panel->show();
    screen.control.setShowPlaylist(true);
    QCoreApplication::processEvents();
    int turn = 0;
    for (auto _ : state) {
        const PlaylistFilters filters = turn % 3 == 0 ? PlaylistFilters{QStringLiteral("Group 7"), false}
                                      : turn % 3 == 1 ? PlaylistFilters{std::nullopt, true}
                                                      : PlaylistFilters{};
        ++turn;
        panel->setFilters(filters);
        panel->list()->viewport()->repaint();
    }
    panel->setFilters({});
}
BENCHMARK(BM_FilterChangeAndRepaint)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state)
{
    ui::AnimationsDisabled still;
    Screen screen;
    auto* panel = new M3UOSDPlaylistView(*screen.info, screen.playback, screen.control, screen.pool, screen.guide, nullptr, &screen.host);
    panel->show();
    screen.control.setShowPlaylist(true);
    QCoreApplication::processEvents();
    QScrollBar* bar = panel->list()->verticalScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        bar->setValue(bar->value() + 12 >= bar->maximum() ? 0 : bar->value() + 12); // a flick's step at 60 fps
        panel->list()->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

// The figures come from the player's own poll: nothing here waits on the engine.
void BM_InformationRefresh(benchmark::State& state)
{
    Screen screen;
    orvane::MPVPlayer player;
    screen.control.player = &player;
    auto video = std::make_shared<orvane::MPVTrack>(1, orvane::MPVTrack::TrackType::video, true, false, true, false);
    auto audio = std::make_shared<orvane::MPVTrack>(1, orvane::MPVTrack::TrackType::audio, true, false, true, false);
    screen.playback.setVideoTracks({video});
    screen.playback.setAudioTracks({audio});
    PlaybackInfoView pane(*screen.info, screen.playback, screen.control, nullptr, &screen.host);
    pane.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        pane.refreshBitrates();
        pane.repaint();
    }
}
BENCHMARK(BM_InformationRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
