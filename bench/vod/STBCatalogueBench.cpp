// A portal's film grid paged to its end over a portal on the loopback interface: each page
// applied to the grid, scrolling the full grid, and page 1 to the first painted poster.
#include "app/vod/CatalogueGridView.h"
#include "app/vod/CataloguePosterCell.h"
#include "app/vod/PosterArtwork.h"
#include "app/vod/STBCatalogueBinding.h"
#include "app/vod/STBMoviesLoader.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "tests/app/vod/VodTestSupport.h"
#include "tests/support/LoopbackServer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int pages = 200;
constexpr int perPage = 14;

// A portal with one genre of 200 pages of 14 films, each page made from its number; its own page
// counter stays at 0, as some portals leave it.
struct Portal {
    testsupport::LoopbackServer server;

    Portal()
    {
        for (int i = 0; i < 8; ++i)
            server.serve("/p/" + std::to_string(i) + ".png", vodtest::picture(QSize(300, 400), QColor::fromHsv(i * 45, 160, 180)), "image/png");
        const std::string posters = server.baseUrl().toStdString() + "/p/";
        server.route("GET", "/c/portal.php", [posters](const testsupport::LoopbackServer::Request& request) {
            testsupport::LoopbackServer::Reply reply;
            reply.contentType = "application/json";
            const std::string action = request.param("action");
            if (action == "handshake") {
                reply.body = R"({"js":{"token":"T0K3N"}})";
            } else if (action == "get_categories") {
                reply.body = R"({"js":[{"id":1,"title":"Everything"}]})";
            } else {
                const int page = std::stoi(request.param("p"));
                std::string data;
                for (int i = (page - 1) * perPage; i < page * perPage; ++i)
                    data += std::string(data.empty() ? "" : ",") + R"({"id":")" + std::to_string(i) + R"(","name":"Film )" +
                            std::to_string(i) + R"(","cmd":"ffmpeg /media/)" + std::to_string(i) +
                            R"(.mpg","screenshot_uri":")" + posters + std::to_string(i % 8) +
                            R"(.png","hd":1,"is_movie":1,"is_series":0,"has_files":1,"lock":false,"fav":0,"for_rent":0})";
                reply.body = R"({"js":{"total_items":)" + std::to_string(pages * perPage) + R"(,"max_page_items":)" +
                             std::to_string(perPage) + R"(,"selected_item":0,"cur_page":0,"data":[)" + data + "]}}";
            }
            return reply;
        });
    }
    std::shared_ptr<STB::Client> client() const
    {
        return STB::Client::create(STB::Portal(server.url(QStringLiteral("/c/")), QStringLiteral("00:1A:79:00:00:01")));
    }
    // How many times the busiest page was asked for.
    int mostAsksOfOnePage() const
    {
        std::map<std::string, int> asks;
        int most = 0;
        for (const auto& request : server.requests("/c/portal.php"))
            if (request.param("action") == "get_ordered_list")
                most = std::max(most, ++asks[request.param("p")]);
        return most;
    }
};

// The films loader, noting when each page has arrived and been decoded: the pager applies it
// right after.
struct TimedLoader {
    using Client = std::shared_ptr<STB::Client>;
    using Item = STB::Stream;
    std::shared_ptr<QElapsedTimer> arrived = std::make_shared<QElapsedTimer>();

    STBType kind() const { return STBType::vod; }
    QCoro::Task<Page<Item>> build(const Client& client, const QString& genre, qint64 page) const
    {
        const std::shared_ptr<QElapsedTimer> clock = arrived;
        auto loading = STBMoviesLoader{}.build(client, genre, page);
        Page<Item> received = co_await loading;
        clock->start();
        co_return received;
    }
};

// The films grid as the screen builds it, over the timed loader.
struct Grid {
    TimedLoader loader;
    CatalogueGridView* grid = new CatalogueGridView;
    STBStreamsDataSource<TimedLoader>* model;
    ui::Window window;

    explicit Grid(std::shared_ptr<STB::Client> stb)
        : model(new STBStreamsDataSource<TimedLoader>(std::move(stb), loader, grid)), window(new ui::HostingController(grid))
    {
        bindSTBCatalogue<TimedLoader>(grid, model, nullptr, {});
        window.resize(1024, 768);
    }
    int count() const { return grid->itemCount(); }
    void scrollToEnd() const
    {
        ui::CollectionView* collection = grid->collectionView();
        collection->setContentOffset(1e9);
        collection->layoutCells();
    }
    bool postersShown() const
    {
        const auto visible = grid->collectionView()->indexPathsForVisibleItems();
        for (const ui::IndexPath& path : visible)
            if (auto* cell = qobject_cast<CataloguePosterCell*>(grid->collectionView()->cellForItem(path)))
                if (!cell->artwork().hasImage())
                    return false;
        return !visible.isEmpty();
    }
};

// Each of 200 pages, from its arrival to the grid that holds it (one iteration a page, reached
// by scrolling to the end as a user does).
void BM_STBPageAppliedToTheGrid(benchmark::State& state)
{
    Portal portal;
    Grid grid(portal.client());
    qint64 applied = 0;
    QObject::connect(grid.model, &STBStreamsModel::streamsChanged, grid.grid, [&] { applied = grid.loader.arrived->nsecsElapsed(); });
    grid.window.show();
    if (!QTest::qWaitFor([&] { return grid.count() == perPage; }, 10000))
        state.SkipWithError("page 1 never came");
    const double firstPage = applied / 1e6; // the grid's first layout: measured on its own below
    double worst = 0;
    for (auto _ : state) {
        const int before = grid.count();
        grid.scrollToEnd();
        if (!QTest::qWaitFor([&] { return grid.count() == before + perPage; }, 10000)) {
            state.SkipWithError("a page never came");
            break;
        }
        state.SetIterationTime(applied / 1e9);
        worst = std::max(worst, applied / 1e6);
    }
    state.counters["items"] = grid.count();
    state.counters["worstPageMs"] = worst;
    state.counters["firstPageMs"] = firstPage;
    state.counters["mostAsksOfOnePage"] = portal.mostAsksOfOnePage();
}
BENCHMARK(BM_STBPageAppliedToTheGrid)->UseManualTime()->Iterations(pages - 1)->Unit(benchmark::kMillisecond);

// One scroll step of the whole 2,800-film grid with its posters, painted: a frame.
void BM_STBGridScrollFrame(benchmark::State& state)
{
    Portal portal;
    Grid grid(portal.client());
    grid.window.show();
    if (!QTest::qWaitFor([&] { return grid.count() == perPage; }, 10000)) {
        state.SkipWithError("the first page never came");
        return;
    }
    while (grid.count() < pages * perPage) {
        const int before = grid.count();
        grid.scrollToEnd();
        if (!QTest::qWaitFor([&] { return grid.count() > before; }, 10000))
            break;
    }
    ui::CollectionView* collection = grid.grid->collectionView();
    collection->setContentOffset(0);
    if (!QTest::qWaitFor([&] { return grid.postersShown(); }, 10000)) {
        state.SkipWithError("the posters never came");
        return;
    }
    QImage frame(collection->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    qreal offset = 0;
    int steps = 0;
    for (auto _ : state) {
        offset = (steps++ / 60) % 2 ? offset - 40 : offset + 40;
        collection->setContentOffset(std::max<qreal>(0, offset));
        collection->layoutCells();
        collection->viewport()->render(&frame);
    }
    state.counters["items"] = grid.count();
    state.counters["mostAsksOfOnePage"] = portal.mostAsksOfOnePage();
}
BENCHMARK(BM_STBGridScrollFrame)->Unit(benchmark::kMillisecond);

// Page 1's arrival to the first screen of posters painted.
void BM_STBFirstPageToPaintedPosters(benchmark::State& state)
{
    Portal portal;
    const std::shared_ptr<STB::Client> stb = portal.client();
    for (auto _ : state) {
        Grid grid(stb);
        grid.window.show();
        const bool shown = QTest::qWaitFor([&] { return grid.count() >= perPage && grid.postersShown(); }, 10000);
        QImage frame(grid.window.size(), QImage::Format_ARGB32_Premultiplied);
        grid.window.render(&frame);
        state.SetIterationTime(grid.loader.arrived->nsecsElapsed() / 1e9);
        if (!shown)
            state.SkipWithError("the posters never came");
    }
}
BENCHMARK(BM_STBFirstPageToPaintedPosters)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
