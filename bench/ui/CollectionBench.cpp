// Collection view at the size of a large playlist: 100,000 channels in 500 groups.
#include "bench/support/BenchmarkMain.h"
#include "platform/ui/collection/DiffableDataSource.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <clocale>
#include <memory>

using namespace ui;

namespace {

constexpr int sections = 500;
constexpr int itemsPerSection = 200;

class TileCell : public CollectionViewCell {
public:
    QString text;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(90, 90, 200));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text);
    }
};

using Source = DiffableDataSource<int, qint64>;

struct Bench {
    CollectionView* view = new CollectionView([](int, const LayoutEnvironment& env) {
        SectionLayout s = GridLayout::section(env, 180, 0.8875, 6);
        s.withBoundaryItem(ElementKind::SectionHeader, 40);
        return s;
    });
    Window window{nullptr};
    std::unique_ptr<Source> source;

    Bench(QSize size = QSize(1024, 768))
    {
        view->registerCell("TileCell", [] { return new TileCell; });
        source = std::make_unique<Source>(view, [](CollectionView& v, IndexPath path, const qint64& id) {
            auto* cell = static_cast<TileCell*>(v.dequeueReusableCell("TileCell", path));
            cell->text = QString::number(id);
            return cell;
        });
        auto* root = new ViewController;
        auto* layout = new QWidget(root);
        Q_UNUSED(layout);
        view->setParent(root);
        window.setRootViewController(root);
        window.resize(size);
        view->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
    }

    static Source::Snapshot snapshot(const std::function<bool(qint64)>& keep)
    {
        Source::Snapshot s;
        QList<int> ids;
        for (int g = 0; g < sections; ++g)
            ids.append(g);
        s.appendSections(ids);
        for (int g = 0; g < sections; ++g) {
            QList<qint64> items;
            items.reserve(itemsPerSection);
            for (int i = 0; i < itemsPerSection; ++i) {
                const qint64 id = qint64(g) * itemsPerSection + i;
                if (keep(id))
                    items.append(id);
            }
            s.appendItems(items, g);
        }
        return s;
    }
};

// A search filter: apply the matching subset, then the whole list again; each apply timed alone.
void BM_ApplyFilterSnapshot(benchmark::State& state)
{
    Bench bench;
    const auto all = Bench::snapshot([](qint64) { return true; });
    const auto filtered = Bench::snapshot([](qint64 id) { return QString::number(id).contains(QLatin1Char('7')); });
    bench.source->apply(all);
    bool showFiltered = true;
    for (auto _ : state) {
        auto next = showFiltered ? filtered : all;
        QElapsedTimer timer;
        timer.start();
        bench.source->apply(std::move(next));
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        showFiltered = !showFiltered;
    }
    state.counters["items"] = sections * itemsPerSection;
}
BENCHMARK(BM_ApplyFilterSnapshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One scroll frame: move by a wheel step, lay the cells out, paint the viewport.
void BM_ScrollFrame(benchmark::State& state)
{
    Bench bench;
    bench.source->apply(Bench::snapshot([](qint64) { return true; }));
    QImage frame(bench.view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    qreal offset = 0;
    for (auto _ : state) {
        offset += state.range(0);
        if (offset > bench.view->collectionLayout().contentHeight() - 800)
            offset = 0;
        bench.view->setContentOffset(offset);
        frame.fill(Qt::white);
        bench.view->viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
    state.counters["visibleCells"] = bench.view->visibleCellCount();
    state.counters["liveCells"] = bench.view->liveCellCount();
}
BENCHMARK(BM_ScrollFrame)->Arg(40)->Arg(768)->Unit(benchmark::kMillisecond);

// Cells alive after scrolling through the whole collection, for two window heights: memory
// follows the visible area, not the 100,000 items.
void BM_CellsAfterFullScroll(benchmark::State& state)
{
    Bench bench(QSize(1024, int(state.range(0))));
    bench.source->apply(Bench::snapshot([](qint64) { return true; }));
    for (auto _ : state) {
        for (qreal y = 0; y < bench.view->collectionLayout().contentHeight(); y += 500)
            bench.view->setContentOffset(y);
    }
    state.counters["liveCells"] = bench.view->liveCellCount();
    state.counters["visibleCells"] = bench.view->visibleCellCount();
    state.counters["childWidgets"] = double(bench.view->viewport()->findChildren<QWidget*>().size());
}
BENCHMARK(BM_CellsAfterFullScroll)->Arg(400)->Arg(1600)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
