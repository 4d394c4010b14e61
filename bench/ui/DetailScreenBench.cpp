// The detail screen with a 1920×1080 header picture, and the audio bars of a channel list.
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ThreadCpuClock.h"
#include "app/ui/MusicIndicator.h"
#include "app/ui/StrecheyView.h"
#include "app/ui/StrecheyViewController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/theme/Animation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <clocale>
#include <ctime>

using namespace ui;

namespace {

QImage backdrop()
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1920, 1080);
    g.setColorAt(0, QColor(0x1E, 0x3C, 0x72));
    g.setColorAt(1, QColor(0xE0, 0x7A, 0x2F));
    p.fillRect(image.rect(), g);
    return image;
}

StrecheyViewController* makeDetail()
{
    return new StrecheyViewController(
        "The Long Voyage Home", {}, {}, QColor(0xF2, 0xF2, 0xF7), 870, [] { return new QLabel("The Long Voyage Home"); },
        [] {
            auto* body = new QLabel(QString("A crew of merchant sailors crosses the ocean. ").repeated(40));
            body->setWordWrap(true);
            body->setMinimumHeight(2400);
            return body;
        },
        [] { return new QLabel("Footer"); });
}

// A pushed detail screen whose header picture is in memory (as after a cached load).
struct Detail {
    NavigationController* nav = new NavigationController(new ViewController);
    Window window{nav};
    StrecheyViewController* detail = makeDetail();

    explicit Detail(QSize size)
    {
        window.resize(size);
        window.show();
        nav->pushViewController(detail, false);
        detail->setLoaded(true);
    }
    bool waitForHeader(const QImage& image)
    {
        QSignalSpy ready(detail, &StrecheyViewController::headerImageReady);
        detail->content()->setImage(image);
        return ready.wait(10000);
    }
};

// One scroll frame: move the page, let the header follow, paint the window.
void BM_DetailScrollFrame(benchmark::State& state)
{
    Detail d(QSize(1280, 800));
    if (!d.waitForHeader(backdrop())) {
        state.SkipWithError("the header picture was not made");
        return;
    }
    QSignalSpy crops(d.detail, &StrecheyViewController::headerImageReady);
    QImage frame(d.window.size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = d.detail->scrollArea()->verticalScrollBar();
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + int(state.range(0))) % 1000;
        bar->setValue(offset);
        d.window.render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
    QApplication::processEvents();
    state.counters["cropsWhileScrolling"] = crops.count();
}
BENCHMARK(BM_DetailScrollFrame)->Arg(8)->Arg(120)->Unit(benchmark::kMillisecond);

// From the push to the first frame that shows the cropped, blurred header.
void BM_FirstFrameAfterPush(benchmark::State& state)
{
    const QImage image = backdrop();
    for (auto _ : state) {
        auto* nav = new NavigationController(new ViewController);
        Window window(nav);
        window.resize(1280, 800);
        window.show();
        QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer timer;
        timer.start();
        auto* detail = makeDetail();
        nav->pushViewController(detail, false);
        detail->setLoaded(true);
        QSignalSpy ready(detail, &StrecheyViewController::headerImageReady);
        detail->content()->setImage(image);
        if (!ready.wait(10000)) {
            state.SkipWithError("the header picture was not made");
            return;
        }
        window.render(&frame);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_FirstFrameAfterPush)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Twenty bouncing indicators on screen for two seconds: the share of one core they take.
void BM_TwentyRunningIndicators(benchmark::State& state)
{
    Animation::setEnabled(true);
    for (auto _ : state) {
        QWidget window;
        auto* grid = new QGridLayout(&window);
        for (int i = 0; i < 20; ++i) {
            auto* bars = new MusicIndicator([] { return MusicIndicator::AudioState::play; }, 5, MusicIndicator::Style::legacy);
            bars->setFixedSize(22, 12);
            grid->addWidget(bars, i / 5, i % 5);
        }
        window.resize(300, 120);
        window.show();
        QApplication::processEvents();
        const std::clock_t cpuStart = std::clock();
        const qint64 guiCpuStart = bench::threadCpuNanoseconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.counters["coreShare%"] = 100.0 * cpu / (wall.elapsed() / 1000.0);
        // The GUI thread's part of that share.
        state.counters["guiCoreShare%"] = 100.0 * double(bench::threadCpuNanoseconds() - guiCpuStart) / 1e9 / (wall.elapsed() / 1000.0);
    }
}
BENCHMARK(BM_TwentyRunningIndicators)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
