// The Xtream catalogue at real sizes, over a portal on the loopback interface.
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ThreadCpuClock.h"
#include "app/vod/CatalogueGridView.h"
#include "app/vod/CataloguePosterCell.h"
#include "app/vod/XTCMovieDataSource.h"
#include "app/vod/XTCMovieViewController.h"
#include "app/vod/XTCMoviesView.h"
#include "app/vod/XTCVodFacts.h"
#include "platform/json/Decoding.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ImageBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <clocale>
#include <ctime>

namespace {

std::string posterBytes(QColor color)
{
    return testsupport::pngBytes(color, QSize(300, 400));
}

// A portal with one film category of `films` entries, each with one of eight posters.
struct Portal {
    testsupport::LoopbackServer server;
    std::string list = "[";

    explicit Portal(int films)
    {
        for (int i = 0; i < 8; ++i)
            server.serve("/p/" + std::to_string(i) + ".png", posterBytes(QColor::fromHsv(i * 45, 160, 180)), "image/png");
        const std::string base = server.baseUrl().toStdString() + "/p/";
        list.reserve(size_t(films) * 220);
        for (int i = 0; i < films; ++i) {
            if (i)
                list += ',';
            list += R"({"num":)" + std::to_string(i) + R"(,"name":"Film number )" + std::to_string(i) +
                    R"(","stream_type":"movie","stream_id":)" + std::to_string(i + 1) + R"(,"stream_icon":")" + base +
                    std::to_string(i % 8) + R"(.png","rating_5based":"3.5","added":"1600000000","category_id":"1","container_extension":"mkv"})";
        }
        list += ']';
        server.route("GET", "/player_api.php", [list = list](const testsupport::LoopbackServer::Request& request) {
            testsupport::LoopbackServer::Reply reply;
            reply.contentType = "application/json";
            const std::string action = request.param("action");
            if (action == "get_vod_categories")
                reply.body = R"([{"category_id":"1","category_name":"Everything","parent_id":0}])";
            else if (action == "get_vod_streams")
                reply.body = list;
            else
                reply.body = R"({"info":{"duration_secs":5400,"duration":"01:30:00","video":[],"audio":[],"bitrate":0,"description":"A film."},)"
                             R"("movie_data":{"stream_id":1,"name":"F","added":"1","category_id":"1","container_extension":"mkv"}})";
            return reply;
        });
    }
    XTC::Client client() const { return XTC::Client(XTC::Credential::make(std::nullopt, QUrl(server.baseUrl()), "u", "p")); }
};

// The posters on screen all arrived.
bool postersShown(const CatalogueGridView* grid)
{
    for (const ui::IndexPath& path : grid->collectionView()->indexPathsForVisibleItems())
        if (auto* cell = qobject_cast<CataloguePosterCell*>(grid->collectionView()->cellForItem(path)))
            if (!cell->artwork().hasImage())
                return false;
    return !grid->collectionView()->indexPathsForVisibleItems().isEmpty();
}

void BM_FilmCategoryReplyToPaintedGrid(benchmark::State& state)
{
    Portal portal(int(state.range(0)));
    double cpuMs = 0;
    double processCpuMs = 0;
    for (auto _ : state) {
        auto* view = new XTCMoviesView(portal.client());
        ui::Window window(new ui::HostingController(view));
        window.resize(1024, 768);
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = bench::threadCpuNanoseconds();
        const std::clock_t processCpuStart = std::clock();
        window.show();
        const bool ready = QTest::qWaitFor([&] { return view->grid()->itemCount() == state.range(0); }, 60000);
        QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&frame);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        cpuMs += double(bench::threadCpuNanoseconds() - cpuStart) / 1e6;
        processCpuMs += double(std::clock() - processCpuStart) * 1000.0 / CLOCKS_PER_SEC;
        if (!ready)
            state.SkipWithError("the grid never filled");
        state.counters["liveCells"] = view->grid()->collectionView()->liveCellCount();
    }
    state.counters["films"] = double(state.range(0));
    // The GUI thread's own processor time for one iteration (the mean), beside its wall time.
    state.counters["guiCpuMs"] = state.iterations() ? cpuMs / double(state.iterations()) : 0;
    // Every thread's: the transfer, the decoding and the loopback portal serving the reply.
    state.counters["processCpuMs"] = state.iterations() ? processCpuMs / double(state.iterations()) : 0;
}
BENCHMARK(BM_FilmCategoryReplyToPaintedGrid)->Arg(20000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The reply's part of it: the 20,000-film list decoded (off the GUI thread in the screen).
void BM_FilmListDecoded(benchmark::State& state)
{
    Portal portal(int(state.range(0)));
    const QByteArray body = QByteArray::fromStdString(portal.list);
    for (auto _ : state) {
        const auto films = platform::json::decode<QList<XTC::VodStream>>(body, platform::json::KeyDecoding::ConvertFromSnakeCase);
        benchmark::DoNotOptimize(films);
    }
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(BM_FilmListDecoded)->Arg(20000)->Unit(benchmark::kMillisecond);

// One scroll step of the 20,000-film grid with its posters, painted: a frame.
void BM_GridScrollFrameWithPosters(benchmark::State& state)
{
    Portal portal(20000);
    auto* view = new XTCMoviesView(portal.client());
    ui::Window window(new ui::HostingController(view));
    window.resize(1024, 768);
    window.show();
    if (!QTest::qWaitFor([&] { return view->grid()->itemCount() == 20000 && postersShown(view->grid()); }, 60000)) {
        state.SkipWithError("the grid or its posters never came");
        return;
    }
    ui::CollectionView* collection = view->grid()->collectionView();
    QImage frame(collection->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    qreal offset = 0;
    int steps = 0;
    for (auto _ : state) {
        // Down and back over the first screens, whose posters the image loader keeps.
        offset = (steps++ / 60) % 2 ? offset - state.range(0) : offset + state.range(0);
        collection->setContentOffset(std::max<qreal>(0, offset));
        collection->layoutCells();
        collection->viewport()->render(&frame);
    }
    state.counters["visibleCells"] = collection->visibleCellCount();
    state.counters["liveCells"] = collection->liveCellCount();
}
BENCHMARK(BM_GridScrollFrameWithPosters)->Arg(40)->Unit(benchmark::kMillisecond);

// Series information of `seasons` × `episodes`: decoded from the reply and grouped into seasons
// in natural order.
void BM_SeriesInfoDecodedAndGrouped(benchmark::State& state)
{
    const int seasons = int(state.range(0));
    const int episodes = int(state.range(1));
    QByteArray body = R"({"info":{"name":"S","category_id":"1","cast":"A, B","director":"C"},"seasons":[)";
    for (int s = 1; s <= seasons; ++s)
        body += (s > 1 ? "," : "") + QByteArray(R"({"name":"Season )") + QByteArray::number(s) +
                R"(","episode_count":"50","season_number":)" + QByteArray::number(s) + "}";
    body += R"(],"episodes":{)";
    for (int s = 1; s <= seasons; ++s) {
        body += (s > 1 ? ",\"" : "\"") + QByteArray::number(s) + "\":[";
        for (int e = 1; e <= episodes; ++e)
            body += (e > 1 ? "," : "") + QByteArray(R"({"id":")") + QByteArray::number(s * 1000 + e) + R"(","episode_num":)" +
                    QByteArray::number(e) + R"(,"title":"Episode )" + QByteArray::number(e) + R"(","container_extension":"mkv",)"
                    R"("info":{"movie_image":"http://127.0.0.1:1/still.jpg","plot":"Things happen.","duration_secs":2712,)"
                    R"("duration":"00:45:12","rating":"7.4","releasedate":"2020-01-01"},"season":)" + QByteArray::number(s) + "}";
        body += "]";
    }
    body += "}}";
    for (auto _ : state) {
        const auto serie = platform::json::decode<XTC::SeriesInfo>(body, platform::json::KeyDecoding::ConvertFromSnakeCase);
        const auto grouped = serie.episodes.dictionary();
        const QStringList keys = XTCVodFacts::seasonKeys(grouped);
        benchmark::DoNotOptimize(keys);
    }
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(BM_SeriesInfoDecodedAndGrouped)->Args({30, 50})->Unit(benchmark::kMillisecond);

// A film's detail screen, from the tap to its first painted frame.
void BM_DetailScreenFirstFrame(benchmark::State& state)
{
    Portal portal(10);
    auto* root = new ui::ViewController;
    root->setTitle("Movies");
    auto* navigation = new ui::NavigationController(root);
    ui::Window window(navigation);
    window.resize(1024, 768);
    window.show();
    XTC::VodStream stream;
    stream.streamId = 1;
    stream.name = "A film with a name";
    stream.rating5Based = platform::json::DynamicDouble::string("3.5");
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* detail = new XTCMovieViewController(portal.client(), stream);
        navigation->pushViewController(detail, false);
        QApplication::processEvents();
        window.render(&frame);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!QTest::qWaitFor([&] { return detail->dataSource()->isLoaded(); }, 10000)) {
            state.SkipWithError("the film's information never came");
            return;
        }
        navigation->popViewController(false);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DetailScreenFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::scratchHome(); // posters are cached here, never in the user's cache
    return bench::runWithWidgets(argc, argv);
}
