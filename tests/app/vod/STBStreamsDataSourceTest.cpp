#include "app/vod/STBMoviesLoader.h"
#include "app/vod/STBSeriesLoader.h"
#include "app/vod/STBStreamsDataSource.h"

#include "tests/app/stb/FakePortal.h"
#include "tests/app/vod/VodTestSupport.h"

#include <gtest/gtest.h>

using stbtest::FakePortal;
using vodtest::waitFor;

namespace {

std::string page(int count, int total, int first = 0)
{
    std::string data;
    for (int i = 0; i < count; ++i) {
        data += std::string(data.empty() ? "" : ",") + R"({"id":")" + std::to_string(first + i) +
                R"(","name":"F","cmd":"/media/x.mpg","hd":1,"is_movie":1,"is_series":0,"has_files":1,)"
                R"("lock":false,"fav":0,"for_rent":0})";
    }
    // The portal's own page counter stays at 0, as some portals leave it.
    return R"({"js":{"total_items":)" + std::to_string(total) +
           R"(,"max_page_items":14,"selected_item":0,"cur_page":0,"data":[)" + data + "]}}";
}

std::vector<testsupport::LoopbackServer::Request> withAction(const FakePortal& portal, const std::string& action)
{
    std::vector<testsupport::LoopbackServer::Request> found;
    for (const auto& request : portal.server.requests())
        if (request.param("action") == action)
            found.push_back(request);
    return found;
}

} // namespace

TEST(STBStreamsDataSourceTest, GenresSelectTheFirstAndPagesFollowTheScroll)
{
    FakePortal portal;
    portal.setJson("get_categories", R"({"js":[{"id":12,"title":"Drama"},{"id":"7a","title":"Comedy"}]})");
    portal.setJson("get_ordered_list", page(14, 17));
    STBStreamsDataSource<STBMoviesLoader> films(STB::Client::create(portal.portal()), STBMoviesLoader{});

    auto loading = films.loadGenres();
    ASSERT_TRUE(waitFor([&] { return films.streams().has_value() && !films.isStreamsInLoading(); }));
    ASSERT_EQ(films.genres()->size(), 2);
    EXPECT_EQ(films.selection()->title, QStringLiteral("Drama"));
    EXPECT_EQ(films.streams()->size(), 14);
    const auto categories = withAction(portal, "get_categories");
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].param("type"), "vod");
    EXPECT_EQ(categories[0].param("JsHttpRequest"), "1-xml");

    portal.setJson("get_ordered_list", page(3, 17, 14));
    films.loadNextPage();
    ASSERT_TRUE(waitFor([&] { return films.streams()->size() == 17 && !films.isStreamsInLoading(); }));
    EXPECT_TRUE(films.streamsAppended());
    EXPECT_EQ(films.streams()->at(14).id.stringValue(), "14");
    films.loadNextPage(); // the list is done
    const auto pages = withAction(portal, "get_ordered_list");
    ASSERT_EQ(pages.size(), 2u);
    const std::multimap<std::string, std::string> expected{
        {"JsHttpRequest", "1-xml"}, {"type", "vod"}, {"sortedby", "number"}, {"force_ch_link_check", ""},
        {"fav", "0"},               {"hd", "0"},     {"p", "2"},             {"genre", "12"},
        {"action", "get_ordered_list"}};
    EXPECT_EQ(pages[1].params, expected);
    EXPECT_EQ(pages[0].param("p"), "1");

    // Another genre: the old list stays until the new first page arrives, and its text id goes
    // out as it stands.
    portal.setJson("get_ordered_list", page(2, 2, 100));
    films.setSelection(films.genres()->at(1));
    EXPECT_TRUE(films.isStreamsInLoading());
    EXPECT_EQ(films.streams()->size(), 17);
    ASSERT_TRUE(waitFor([&] { return films.streams()->size() == 2; }));
    EXPECT_FALSE(films.streamsAppended()); // a new list, not more of the old one
    EXPECT_EQ(withAction(portal, "get_ordered_list").back().param("genre"), "7a");
    EXPECT_TRUE(withAction(portal, "create_link").empty());
}

TEST(STBStreamsDataSourceTest, SeriesAskForTheirOwnKindAndAFailedGenreLoadSaysSo)
{
    FakePortal portal;
    portal.setJson("get_categories", R"({"js":[{"id":3,"title":"Crime"}]})");
    portal.setJson("get_ordered_list", page(1, 1));
    STBStreamsDataSource<STBSeriesLoader> series(STB::Client::create(portal.portal()), STBSeriesLoader{});
    auto loading = series.loadGenres();
    ASSERT_TRUE(waitFor([&] { return series.streams().has_value(); }));
    EXPECT_EQ(withAction(portal, "get_categories")[0].param("type"), "series");
    EXPECT_EQ(withAction(portal, "get_ordered_list")[0].param("type"), "series");

    portal.setReply("get_categories", {500, "down", "text/plain"});
    auto again = series.loadGenres();
    ASSERT_TRUE(waitFor([&] { return series.genresFailed(); }));
    EXPECT_TRUE(series.genres()->isEmpty());
    EXPECT_EQ(series.selection()->title, QStringLiteral("Crime")); // kept
    EXPECT_EQ(series.streams()->size(), 1);
}

