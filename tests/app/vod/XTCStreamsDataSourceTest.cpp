// The catalogue model against a loopback portal: first load, selections, overlapping loads,
// failures and retries, for both loaders.
#include "app/vod/XTCMoviesLoader.h"
#include "app/vod/XTCSeriesLoader.h"
#include "app/vod/XTCStreamsDataSource.h"

#include "tests/app/vod/VodTestSupport.h"

#include <gtest/gtest.h>

using namespace vodtest;
using Failure = XTCStreamsModel::Failure;
using Films = XTCStreamsDataSource<XTCMoviesLoader>;

namespace {

class XTCStreamsDataSourceTest : public testsupport::TempHomeTest {
protected:
    VodPortal portal;
    CountingHaptics haptics;

    void SetUp() override
    {
        portal.answer("get_vod_categories", "", categoriesJson({{"1", "Action"}, {"2", "Drama"}, {"3", "Comedy"}}));
        portal.answer("get_vod_streams", "1", filmsJson(1, 3, "Action"));
        portal.answer("get_vod_streams", "2", filmsJson(10, 2, "Drama"));
        portal.answer("get_vod_streams", "3", filmsJson(20, 1, "Comedy"));
    }

    static QStringList names(const Films& films)
    {
        QStringList list;
        for (const XTC::VodStream& stream : films.streams().value_or(QList<XTC::VodStream>()))
            list << stream.name;
        return list;
    }

    static bool settled(const Films& films) { return films.streams().has_value() && !films.isStreamsInLoading(); }
};

} // namespace

TEST_F(XTCStreamsDataSourceTest, OpeningLoadsTheCategoriesThenTheFirstCategoryWithoutAHaptic)
{
    Films films(portal.client(), XTCMoviesLoader{});
    EXPECT_FALSE(films.categories().has_value());
    EXPECT_FALSE(films.selection().has_value());
    EXPECT_FALSE(films.streams().has_value());
    EXPECT_FALSE(films.isStreamsInLoading());

    auto loading = films.loadCategories();
    ASSERT_TRUE(waitFor([&] { return films.categories().has_value(); }));
    ASSERT_EQ(films.categories()->size(), 3);
    EXPECT_EQ(films.categories()->at(2).categoryName, "Comedy"); // the portal's order
    EXPECT_EQ(films.selection()->categoryId, "1");
    EXPECT_TRUE(films.isStreamsInLoading());
    ASSERT_TRUE(waitFor([&] { return settled(films); }));
    EXPECT_EQ(names(films), QStringList({"Action 1", "Action 2", "Action 3"}));
    EXPECT_EQ(portal.calls(), std::vector<std::string>({"get_vod_categories|", "get_vod_streams|1"}));
    EXPECT_TRUE(haptics.styles.empty());
    EXPECT_EQ(films.failure(), Failure::None);
}

TEST_F(XTCStreamsDataSourceTest, ASelectionKeepsTheOldListUntilTheNewOneArrivesThenPlaysOneSoftHaptic)
{
    Films films(portal.client(), XTCMoviesLoader{});
    auto loading = films.loadCategories();
    ASSERT_TRUE(waitFor([&] { return settled(films); }));

    portal.hold("get_vod_streams", "2");
    films.setSelection(films.categories()->at(1));
    EXPECT_TRUE(films.isStreamsInLoading());
    EXPECT_EQ(names(films).first(), "Action 1");
    ASSERT_TRUE(waitFor([&] { return portal.callCount() == 3; }));
    EXPECT_EQ(names(films).first(), "Action 1");
    portal.release("get_vod_streams", "2");
    ASSERT_TRUE(waitFor([&] { return !films.isStreamsInLoading(); }));
    EXPECT_EQ(names(films), QStringList({"Drama 10", "Drama 11"}));
    EXPECT_EQ(haptics.styles, std::vector<ui::Haptic::Style>({ui::Haptic::Style::Soft}));

    // The selected category again: another request, another haptic.
    films.setSelection(films.categories()->at(1));
    EXPECT_TRUE(films.isStreamsInLoading());
    ASSERT_TRUE(waitFor([&] { return !films.isStreamsInLoading(); }));
    EXPECT_EQ(portal.callCount(), 4u);
    EXPECT_EQ(haptics.styles.size(), 2u);

    // None loads nothing and keeps the list.
    films.setSelection(std::nullopt);
    EXPECT_FALSE(films.isStreamsInLoading());
    EXPECT_EQ(portal.callCount(), 4u);
    EXPECT_EQ(names(films), QStringList({"Drama 10", "Drama 11"}));
}

TEST_F(XTCStreamsDataSourceTest, OverlappingSelectionsEndWithTheLastOneWhateverOrderTheAnswersCome)
{
    Films films(portal.client(), XTCMoviesLoader{});
    auto loading = films.loadCategories();
    ASSERT_TRUE(waitFor([&] { return settled(films); }));

    portal.hold("get_vod_streams", "2");
    films.setSelection(films.categories()->at(1)); // Drama, answered late
    ASSERT_TRUE(waitFor([&] { return portal.callCount() == 3; }));
    films.setSelection(films.categories()->at(2)); // Comedy, answered at once
    ASSERT_TRUE(waitFor([&] { return !films.isStreamsInLoading(); }));
    EXPECT_EQ(names(films), QStringList({"Comedy 20"}));

    portal.release("get_vod_streams", "2");
    ASSERT_TRUE(waitFor([&] { return portal.server().requests("/player_api.php").size() == 4; }));
    // The late Drama answer is dropped: let a round-trip through the portal prove it has landed.
    films.setSelection(films.categories()->at(2));
    ASSERT_TRUE(waitFor([&] { return !films.isStreamsInLoading(); }));
    EXPECT_EQ(names(films), QStringList({"Comedy 20"}));
    EXPECT_EQ(films.selection()->categoryName, "Comedy");
}

TEST_F(XTCStreamsDataSourceTest, AFailedCategoryLoadIsAFailureThatRetryMends)
{
    VodPortal empty; // answers nothing: 404 pages
    Films films(empty.client(), XTCMoviesLoader{});
    auto loading = films.loadCategories();
    ASSERT_TRUE(waitFor([&] { return films.categories().has_value(); }));
    EXPECT_TRUE(films.categories()->isEmpty());
    EXPECT_FALSE(films.selection().has_value());
    EXPECT_FALSE(films.streams().has_value());
    EXPECT_EQ(films.failure(), Failure::Categories);
    EXPECT_EQ(empty.calls(), std::vector<std::string>({"get_vod_categories|"}));

    empty.answer("get_vod_categories", "", categoriesJson({{"7", "Kids"}}));
    empty.answer("get_vod_streams", "7", filmsJson(1, 1, "Kid"));
    films.retry();
    ASSERT_TRUE(waitFor([&] { return settled(films); }));
    EXPECT_EQ(films.failure(), Failure::None);
    EXPECT_EQ(names(films), QStringList({"Kid 1"}));
    EXPECT_TRUE(haptics.styles.empty()); // the first selection after a load is not the user's
}

TEST_F(XTCStreamsDataSourceTest, AnAccountWithoutCategoriesLoadsNoEntries)
{
    VodPortal bare;
    bare.answer("get_vod_categories", "", "[]");
    Films films(bare.client(), XTCMoviesLoader{});
    auto loading = films.loadCategories();
    ASSERT_TRUE(waitFor([&] { return films.categories().has_value(); }));
    EXPECT_TRUE(films.categories()->isEmpty());
    EXPECT_FALSE(films.selection().has_value());
    EXPECT_FALSE(films.streams().has_value());
    EXPECT_EQ(films.failure(), Failure::None);
    EXPECT_EQ(bare.callCount(), 1u);
}

TEST_F(XTCStreamsDataSourceTest, AFailedEntriesLoadEmptiesTheListAndRetryLoadsTheSelectionAgain)
{
    portal.answer("get_vod_streams", "2", "{\"not\": \"a list\"}");
    Films films(portal.client(), XTCMoviesLoader{});
    auto loading = films.loadCategories();
    ASSERT_TRUE(waitFor([&] { return settled(films); }));
    films.setSelection(films.categories()->at(1));
    ASSERT_TRUE(waitFor([&] { return !films.isStreamsInLoading(); }));
    ASSERT_TRUE(films.streams().has_value());
    EXPECT_TRUE(films.streams()->isEmpty());
    EXPECT_EQ(films.failure(), Failure::Streams);

    portal.answer("get_vod_streams", "2", filmsJson(10, 2, "Drama"));
    films.retry();
    EXPECT_TRUE(films.isStreamsInLoading());
    ASSERT_TRUE(waitFor([&] { return !films.isStreamsInLoading(); }));
    EXPECT_EQ(names(films), QStringList({"Drama 10", "Drama 11"}));
    EXPECT_EQ(films.failure(), Failure::None);
}

TEST_F(XTCStreamsDataSourceTest, TheSeriesLoaderAsksForSeriesCategoriesAndSeries)
{
    portal.answer("get_series_categories", "", categoriesJson({{"5", "Crime"}}));
    portal.answer("get_series", "5", seriesJson(100, 2, "Show"));
    XTCStreamsDataSource<XTCSeriesLoader> series(portal.client(), XTCSeriesLoader{});
    auto loading = series.loadCategories();
    ASSERT_TRUE(waitFor([&] { return series.streams().has_value() && !series.isStreamsInLoading(); }));
    ASSERT_EQ(series.streams()->size(), 2);
    EXPECT_EQ(series.streams()->at(1).name, "Show 101");
    EXPECT_EQ(series.streams()->at(1).seriesId, 101);
    EXPECT_EQ(portal.calls(), std::vector<std::string>({"get_series_categories|", "get_series|5"}));
}

TEST_F(XTCStreamsDataSourceTest, ALoadThatOutlivesItsModelEndsQuietly)
{
    portal.hold("get_vod_streams", "1");
    auto films = std::make_unique<Films>(portal.client(), XTCMoviesLoader{});
    auto loading = films->loadCategories();
    ASSERT_TRUE(waitFor([&] { return portal.callCount() == 2; }));
    films.reset();
    portal.release("get_vod_streams", "1");
    VodPortal other;
    other.answer("get_vod_categories", "", "[]");
    Films later(other.client(), XTCMoviesLoader{});
    auto next = later.loadCategories();
    ASSERT_TRUE(waitFor([&] { return later.categories().has_value(); }));
    EXPECT_TRUE(haptics.styles.empty());
}
