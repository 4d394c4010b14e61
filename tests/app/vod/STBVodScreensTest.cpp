// The portal's film and series grids driven with QTest over a loopback portal that answers each
// page by its genre and number: paging as the grid scrolls, the progress cell, opening a film or
// a series; and the screenshots of the grid and both detail screens in both appearances at a
// desktop and a narrow width.
#include "app/vod/CatalogueGridView.h"
#include "app/vod/CategoryCardButton.h"
#include "app/vod/CategoryStrip.h"
#include "app/vod/LoadFailureView.h"
#include "app/vod/PosterArtwork.h"
#include "app/vod/STBEpisodeView.h"
#include "app/vod/STBMovieViewController.h"
#include "app/vod/STBMoviesView.h"
#include "app/vod/STBSeasonsView.h"
#include "app/vod/STBSerieDataSource.h"
#include "app/vod/STBSerieViewController.h"
#include "app/vod/STBSeriesView.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/vod/STBVodTestSupport.h"
#include "tests/app/vod/VodTestSupport.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace vodtest;

namespace {

// `count` entries numbered from `first`, each with a poster of the four the portal serves.
std::vector<std::string> entries(int first, int count, const std::string& prefix, const std::string& posters,
                                 const std::string& extra = "")
{
    std::vector<std::string> list;
    for (int i = first; i < first + count; ++i)
        list.push_back(stbEntry(std::to_string(i), prefix + " " + std::to_string(i),
                                R"(,"screenshot_uri":")" + posters + std::to_string(i % 4) + R"(.png")" + extra));
    return list;
}

std::vector<std::string> pageNumbersAsked(const PagedPortal& portal, const std::string& genre)
{
    std::vector<std::string> pages;
    for (const auto& request : portal.withAction("get_ordered_list"))
        if (request.param("genre") == genre)
            pages.push_back(request.param("p"));
    return pages;
}

class STBVodScreensTest : public testsupport::TempHomeTest {
protected:
    PagedPortal portal;
    std::shared_ptr<STB::Client> stb = STB::Client::create(portal.portal());
    std::string posters;

    void SetUp() override
    {
        const QColor colors[] = {QColor(0x1E, 0x3C, 0x72), QColor(0xB0, 0x3A, 0x2E), QColor(0x2E, 0x7D, 0x32), QColor(0x6A, 0x1B, 0x9A)};
        for (int i = 0; i < 4; ++i)
            portal.server.serve("/posters/" + std::to_string(i) + ".png", picture(QSize(300, 400), colors[i]), "image/png");
        portal.server.serve("/cover.png", picture(QSize(1280, 720), colors[0]), "image/png");
        posters = portal.server.baseUrl().toStdString() + "/posters/";
        portal.setJson("get_categories", R"({"js":[{"id":12,"title":"Drama"},{"id":"7a","title":"Comedy & Family"},{"id":3,"title":"Crime"}]})");
        // 31 films of a genre, 14 a page: three pages, each answered on its own.
        portal.page("12|1", stbList(entries(1, 14, "Voyage", posters), 31));
        portal.page("12|2", stbList(entries(15, 14, "Voyage", posters), 31));
        portal.page("12|3", stbList(entries(29, 3, "Voyage", posters), 31));
        portal.page("7a|1", stbList(entries(100, 2, "Laugh", posters), 2));
        portal.page("3|1", stbList(entries(200, 9, "Harbour", posters), 9));
        portal.page("seasons|200",
                    stbList({stbEntry("200:1", "Season 1", R"(,"series":[1,2,3,4,5,6,7,8],"screenshot_uri":")" + posters + R"(2.png")"),
                             stbEntry("200:2", "Season 2", R"(,"series":[1,2])")},
                            2));
    }
    void TearDown() override { ui::Theme::shared().setAppearance(ui::Appearance::System); }

    STB::Stream film() const
    {
        return platform::json::decode<STB::Stream>(
            QByteArray::fromStdString(stbEntry(
                "7", "The Long Voyage",
                R"(,"screenshot_uri":")" + portal.server.baseUrl().toStdString() +
                    R"(/cover.png","year":"2001","time":"95","age":"12+","genres_str":"Drama, Adventure","rating_imdb":"7.4",)"
                    R"("description":"A crew of sailors crosses the ocean in wartime, carrying a cargo nobody names.",)"
                    R"("director":"Ann Lee","actors":"Cy Dee, Eve Fox, Gil Hart")")),
            platform::json::KeyDecoding::ConvertFromSnakeCase);
    }
    STB::Stream serie() const
    {
        return platform::json::decode<STB::Stream>(
            QByteArray::fromStdString(stbEntry("200", "Harbour Lights",
                                               R"(,"screenshot_uri":")" + portal.server.baseUrl().toStdString() +
                                                   R"(/cover.png","year":"2019","age":"16+","genres_str":"Crime, Drama",)"
                                                   R"("rating":"8.8","director":"Ann Lee","actors":"Cy Dee, Eve Fox")")),
            platform::json::KeyDecoding::ConvertFromSnakeCase);
    }
    static QString folder() { return QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/vod"; }
};

} // namespace

TEST_F(STBVodScreensTest, TheGridAsksForEachPageOnceAsItScrollsAndOpensAFilm)
{
    portal.hold("12|2");
    auto* view = new STBMoviesView(stb);
    Screen screen = host(view, QSize(1024, 500), "Movies");
    CatalogueGridView* grid = view->grid();
    ASSERT_TRUE(waitFor([&] { return grid->state() == CatalogueGridView::State::Content && grid->itemCount() == 14; }));
    ASSERT_EQ(grid->strip()->cards().size(), 3);
    EXPECT_EQ(grid->strip()->cards()[1]->title(), "Comedy & Family");
    EXPECT_TRUE(grid->strip()->cards()[0]->isSelectedCard());

    // The last posters of page 1 are in view at once: page 2 is asked for, with the progress cell
    // after the last poster while it loads.
    ASSERT_TRUE(waitFor([&] { return grid->showsPageProgress(); }));
    ui::CollectionView* collection = grid->collectionView();
    EXPECT_EQ(collection->dataSource()->numberOfItems(0), 15);
    EXPECT_EQ(collection->visualRect({0, 14}).height(), collection->visualRect({0, 13}).height()); // one grid position
    portal.release("12|2");
    ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 28; }));

    collection->verticalScrollBar()->setValue(collection->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 31 && !grid->showsPageProgress(); }));
    collection->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    collection->verticalScrollBar()->setValue(collection->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(pageNumbersAsked(portal, "12"), (std::vector<std::string>{"1", "2", "3"})) << "each page once, none after the last";
    EXPECT_TRUE(portal.withAction("create_link").empty());

    collection->scrollToItem({0, 30});
    QApplication::processEvents();
    QTest::mouseClick(collection->viewport(), Qt::LeftButton, {}, collection->visualRect({0, 30}).center());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<STBMovieViewController*>(screen.navigation->topViewController()) != nullptr; }));
    EXPECT_EQ(qobject_cast<STBMovieViewController*>(screen.navigation->topViewController())->preferredTitle(), "Voyage 31");
}

// Whatever shape the portal's replies take, the grid ends in posters, an empty grid or the error
// with "Retry", never a spinner that goes on.
TEST_F(STBVodScreensTest, EveryReplyShapeEndsTheSpinner)
{
    struct Case {
        const char* what;
        std::string genres;
        std::string firstPage; // "" for none: the portal answers 404
        int posters;           // -1: the entries' failure with "Retry"; -2: either ending
    };
    const std::string genre = R"({"js":[{"id":"12","title":"Drama"}]})";
    const std::string entry = stbEntry("1", "One");
    const std::vector<Case> cases = {
        {"page count of 0", genre, R"({"js":{"total_items":3,"max_page_items":0,"selected_item":0,"cur_page":0,"data":[)" + entry + "]}}", 1},
        {"empty data list", genre, stbList({}, 31), 0},
        {"total below the items", genre, stbList({entry, stbEntry("2", "Two")}, 0), 2},
        {"total above the items", genre, stbList({entry}, 500), 1},
        {"genre id as a number", R"({"js":[{"id":12,"title":"Drama"}]})", stbList({entry}, 1), 1},
        {"no genres", R"({"js":[]})", "", 0},
        {"an entry missing its fields", genre, R"({"js":{"total_items":1,"max_page_items":14,"data":[{"id":"1"}]}})", -2},
        {"counters missing", genre, R"({"js":{"data":[)" + entry + "]}}", -2},
        {"data that is not a list", genre, R"({"js":{"total_items":1,"max_page_items":14,"data":{}}})", -1},
        {"no first page", genre, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PagedPortal shaped;
        shaped.setJson("get_categories", c.genres);
        if (!c.firstPage.empty())
            shaped.page("12|1", c.firstPage);
        auto* view = new STBMoviesView(STB::Client::create(shaped.portal()));
        Screen screen = host(view, QSize(800, 600), "Movies");
        CatalogueGridView* grid = view->grid();
        ASSERT_TRUE(waitFor([&] {
            return grid->state() == CatalogueGridView::State::Content && !grid->showsPageProgress() &&
                   (c.posters == -2 ? grid->showsEntriesFailure() || grid->itemCount() == 1
                    : c.posters < 0 ? grid->showsEntriesFailure()
                                    : grid->itemCount() == c.posters);
        })) << "state " << int(grid->state()) << ", " << grid->itemCount() << " posters";
        if (c.posters != -2) {
            EXPECT_EQ(grid->showsEntriesFailure(), c.posters == -1);
        }
        if (grid->showsEntriesFailure()) {
            // "Retry" asks again, and a good reply then shows its posters.
            shaped.page("12|1", stbList({entry}, 1));
            QTest::mouseClick(grid->visibleFailure()->retryButton(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 1 && !grid->showsEntriesFailure(); }));
        }
    }
}

TEST_F(STBVodScreensTest, AnotherGenreKeepsTheOldPostersUntilItsFirstPageAndASeriesOpensItsScreen)
{
    auto* view = new STBSeriesView(stb);
    Screen screen = host(view, QSize(1024, 700), "TV Series");
    CatalogueGridView* grid = view->grid();
    ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 14; }));
    portal.hold("3|1");
    QTest::mouseClick(grid->strip()->cards()[2], Qt::LeftButton);
    EXPECT_TRUE(grid->strip()->cards()[2]->isSelectedCard());
    EXPECT_EQ(grid->itemCount(), 14);
    EXPECT_TRUE(grid->showsPageProgress());
    portal.release("3|1");
    ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 9; }));
    EXPECT_EQ(portal.withAction("get_categories")[0].param("type"), "series");

    QApplication::processEvents();
    ui::CollectionView* collection = grid->collectionView();
    QTest::mouseClick(collection->viewport(), Qt::LeftButton, {}, collection->visualRect({0, 0}).center());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<STBSerieViewController*>(screen.navigation->topViewController()) != nullptr; }));
    auto* detail = qobject_cast<STBSerieViewController*>(screen.navigation->topViewController());
    ASSERT_TRUE(waitFor([&] { return detail->isLoaded(); }));
    EXPECT_EQ(detail->dataSource()->seasons()->size(), 2);
}

TEST_F(STBVodScreensTest, Screenshots)
{
    for (ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark})
        for (QSize size : {QSize(1024, 768), QSize(390, 844)}) {
            ui::Theme::shared().setAppearance(appearance);
            ui::Theme::shared().applyToApplication();
            const QString tag = QString("%1-%2").arg(size.width()).arg(appearance == ui::Appearance::Dark ? "dark" : "light");

            {
                portal.hold("12|2");
                auto* films = new STBMoviesView(stb);
                Screen screen = host(films, size, "Movies");
                CatalogueGridView* grid = films->grid();
                ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 14 && grid->showsPageProgress(); }));
                grid->collectionView()->verticalScrollBar()->setValue(grid->collectionView()->verticalScrollBar()->maximum());
                ASSERT_TRUE(waitFor([&] { return postersArrived(grid); }));
                const QImage shot = ui::Screenshot::grab(screen.window.get());
                EXPECT_EQ(shot.size(), size);
                ASSERT_TRUE(ui::Screenshot::save(shot, folder() + "/stb-films-grid-" + tag + ".png"));
                portal.release("12|2");
                ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 28; }));
            }
            {
                auto* detail = new STBMovieViewController(stb, film());
                Screen screen = hostController(detail, size);
                ASSERT_TRUE(waitFor([&] { return !detail->headerImage().isNull(); }));
                ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/stb-film-detail-" + tag + ".png"));
                detail->scrollHeaderTo(-(detail->strechyHeaderHeight() - size.height() / 2.0));
                ASSERT_TRUE(
                    ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/stb-film-detail-body-" + tag + ".png"));
            }
            {
                auto* detail = new STBSerieViewController(stb, serie());
                Screen screen = hostController(detail, size);
                ASSERT_TRUE(waitFor([&] { return detail->isLoaded() && !detail->headerImage().isNull() && detailSettled(detail); }));
                ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/stb-series-header-" + tag + ".png"));
                detail->scrollHeaderTo(-(detail->strechyHeaderHeight() - size.height() / 1.6));
                STBSeasonsView* seasons = detail->findChild<STBSeasonsView*>();
                ASSERT_TRUE(waitFor([&] {
                    seasons->episodeRow()->layoutCells();
                    auto* cell = qobject_cast<STBEpisodeView*>(seasons->episodeRow()->cellForItem({0, 0}));
                    return cell && cell->artwork().hasImage();
                }));
                EXPECT_EQ(seasons->episodeRow()->dataSource()->numberOfItems(0), 8);
                ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/stb-series-detail-" + tag + ".png"));
            }
        }
}
