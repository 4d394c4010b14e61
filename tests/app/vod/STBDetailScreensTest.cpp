// The portal's film and series detail screens over a loopback portal: what they show of the list
// entry, the seasons and their menu, and the playlists handed to a recording film player, whose
// links the portal makes only when a film is resolved.
#include "app/ui/AgeView.h"
#include "app/ui/GenresView.h"
#include "app/ui/MoreText.h"
#include "app/ui/PeopleView.h"
#include "app/ui/RatingView.h"
#include "app/ui/XTCSection.h"
#include "app/vod/PosterArtwork.h"
#include "app/vod/STBEpisodeView.h"
#include "app/vod/STBMovieViewController.h"
#include "app/vod/STBSeasonsView.h"
#include "app/vod/STBSerieDataSource.h"
#include "app/vod/STBSerieViewController.h"
#include "app/vod/STBVodFacts.h"
#include "app/vod/SpringingColumn.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Fade.h"

#include "tests/app/vod/STBVodTestSupport.h"
#include "tests/app/vod/VodTestSupport.h"
#include "tests/support/Tasks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace vodtest;
using platform::json::DynamicNumber;

namespace {

STB::Stream decoded(const std::string& json)
{
    return platform::json::decode<STB::Stream>(QByteArray::fromStdString(json), platform::json::KeyDecoding::ConvertFromSnakeCase);
}

STB::Stream season(const QString& id, QList<qint64> episodes, const QString& name = QStringLiteral("Season 2"))
{
    STB::Stream entry;
    entry.id = DynamicNumber::string(id);
    entry.name = name;
    entry.series = std::move(episodes);
    return entry;
}

QStringList subtitles(const orvane::MOVPlaylistInfo& playlist)
{
    QStringList list;
    for (const orvane::MOV& mov : playlist.movs)
        list << mov.subtitle.value_or(QString());
    return list;
}

int currentIndex(const orvane::MOVPlaylistInfo& playlist)
{
    for (size_t i = 0; i < playlist.movs.size(); ++i)
        if (playlist.mov() && playlist.mov()->id == playlist.movs[i].id)
            return int(i);
    return -1;
}

QStringList texts(const QWidget* root)
{
    QStringList list;
    for (const QLabel* label : root->findChildren<QLabel*>())
        list << label->text();
    return list;
}

class STBDetailScreensTest : public testsupport::TempHomeTest {
protected:
    PagedPortal portal;
    PlaylistRecorder player;
    std::shared_ptr<STB::Client> stb = STB::Client::create(portal.portal());

    STB::Stream serie(const std::string& extra = "")
    {
        return decoded(stbEntry("12", "Harbour Lights", R"(,"screenshot_uri":"http://127.0.0.1:1/poster.jpg")" + extra));
    }

    // A window whose navigation stack shows `controller` over a plain first screen.
    std::unique_ptr<ui::Window> show(ui::ViewController* controller, QSize size = QSize(1024, 900))
    {
        auto* navigation = new ui::NavigationController(new ui::ViewController);
        auto window = std::make_unique<ui::Window>(navigation);
        window->resize(size);
        window->show();
        navigation->pushViewController(controller, false);
        return window;
    }
};

} // namespace

TEST(STBVodFacts, SeasonTitlesAndHeaderStars)
{
    const struct {
        const char* name;
        const char* title;
    } titles[] = {{"Season 1", "Season 1"},   {"Season 12", "Season 12"},          {"Specials", "Specials"},
                  {"season 2", "season 2"},   {"Season 2 Part B", "Season 2 Part B"}, {"Series 3", "Series 3"},
                  {"Season  4", "Season  4"}, {"Season %1", "Season %1"}};
    for (const auto& c : titles)
        EXPECT_EQ(STBVodFacts::seasonTitle(season("1:1", {}, QString::fromUtf8(c.name))), QString::fromUtf8(c.title)) << c.name;

    const struct {
        const char* fields;
        std::optional<double> stars;
    } ratings[] = {{R"(,"rating_imdb":7.2,"rating":9)", 3.6},
                   {R"(,"rating_kinopoisk":"8.4")", 4.2},
                   {R"(,"rating":24)", 5.0}, // a portal's scale beyond ten
                   {R"(,"rating":"-3")", 0.0},
                   {R"(,"rating":"nan")", std::nullopt},
                   {"", std::nullopt}};
    for (const auto& c : ratings)
        EXPECT_EQ(STBVodFacts::headerStars(decoded(stbEntry("1", "F", c.fields))), c.stars) << c.fields;
}

TEST_F(STBDetailScreensTest, SeasonsComeOnceInNaturalOrderWithTheFirstSelected)
{
    portal.page("seasons|12", stbList({stbEntry("12:10", "Season 10"), stbEntry("12:2", "Season 2", R"(,"series":[1,2])"),
                                       stbEntry("12:1", "Season 1", R"(,"series":[1])")},
                                      3));
    STBSerieDataSource source(stb, serie(R"(,"director":"Ann Lee, , Bo Kim","actors":"")"));
    int completions = 0;
    testsupport::runTask(source.loadSeasons([&] { ++completions; }));
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(source.seasons().has_value());
    QStringList ids;
    for (const STB::Stream& entry : *source.seasons())
        ids << entry.id.stringValue();
    EXPECT_EQ(ids, QStringList({"12:1", "12:2", "12:10"}));
    EXPECT_EQ(source.seasonSelection()->id.stringValue(), "12:1");
    EXPECT_EQ(source.selectedEpisodes(), QList<qint64>({1}));
    const auto asked = portal.withAction("get_ordered_list");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("movie_id"), "12");
    EXPECT_EQ(asked[0].param("p"), "1");
    EXPECT_EQ(asked[0].param("type"), "series");
    const QList<Person> people{{"Director", "Ann Lee"}, {"Director", "Bo Kim"}};
    EXPECT_EQ(source.people(), people); // empty names dropped

    portal.page("seasons|12", stbList({}, 0));
    STBSerieDataSource empty(stb, serie());
    testsupport::runTask(empty.loadSeasons());
    ASSERT_TRUE(empty.seasons().has_value());
    EXPECT_TRUE(empty.seasons()->isEmpty());
    EXPECT_FALSE(empty.seasonSelection().has_value());

    portal.page("seasons|12", "not json");
    STBSerieDataSource failed(stb, serie());
    int failedCompletions = 0;
    testsupport::runTask(failed.loadSeasons([&] { ++failedCompletions; }));
    EXPECT_EQ(failedCompletions, 1);
    EXPECT_FALSE(failed.seasons().has_value());
    EXPECT_FALSE(failed.seasonSelection().has_value());
    EXPECT_TRUE(failed.people().isEmpty());
}

TEST_F(STBDetailScreensTest, AnEpisodePlaysItsSeasonFromItsFirstOccurrenceAndEachLinkIsMadeWhenItPlays)
{
    STBSerieDataSource source(stb, serie());
    const struct {
        const char* id;
        QList<qint64> episodes;
        qint64 tapped;
        int start;
        QStringList labels;
    } cases[] = {
        {"4077:2", {1, 2, 5, 7}, 5, 2, {"S02E01", "S02E02", "S02E05", "S02E07"}},
        {"4077:2", {3, 5, 5}, 5, 1, {"S02E03", "S02E05", "S02E05"}},
        {"4077:2", {3, 4}, 9, 0, {"S02E03", "S02E04"}},
        {"4077:3", {1, 12}, 12, 1, {"S03E01", "S03E12"}},
        {"4077", {1, 12}, 1, 0, {"EP01", "EP12"}},
    };
    for (const auto& c : cases) {
        const auto playlist = source.playlist(season(c.id, c.episodes), c.episodes, c.tapped);
        EXPECT_EQ(playlist->title, "Harbour Lights");
        EXPECT_EQ(currentIndex(*playlist), c.start) << c.id << " " << c.tapped;
        EXPECT_EQ(subtitles(*playlist), c.labels) << c.id;
        EXPECT_EQ(playlist->movs.front().title, "Harbour Lights");
        EXPECT_EQ(playlist->movs.front().artworkURL, QUrl("http://127.0.0.1:1/poster.jpg")); // the series' poster
    }
    EXPECT_NE(source.movs(season("4077:2", {1}), {1}).front().id, source.movs(season("4077:2", {1}), {1}).front().id);
    EXPECT_TRUE(portal.withAction("create_link").empty()) << "no link before a film plays";

    portal.setJson("create_link", R"({"js":{"id":"1","cmd":"ffmpeg http://127.0.0.1:9/e.mkv"}})");
    const auto playlist = source.playlist(season("4077:2", {1, 2, 5, 7}), {1, 2, 5, 7}, 5);
    const std::optional<QUrl> url = testsupport::runTask(playlist->mov()->url());
    EXPECT_EQ(url, QUrl("http://127.0.0.1:9/e.mkv"));
    const auto links = portal.withAction("create_link");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].param("cmd"), "/media/4077:2.mpg");
    EXPECT_EQ(links[0].param("series"), "5");
    EXPECT_EQ(links[0].param("type"), "vod");

    portal.setJson("create_link", R"({"js":{"id":"1","cmd":"ffmpeg "}})");
    EXPECT_EQ(testsupport::runTask(playlist->movs[3].url()), std::nullopt); // the player says "Video url not found"
}

TEST_F(STBDetailScreensTest, TheFilmScreenShowsTheEntryAtOnceAndPlaysThroughANewLink)
{
    const STB::Stream film = decoded(stbEntry(
        "7", "The Long Voyage",
        R"(,"year":"2001","time":95,"age":"12+","genres_str":"Drama, Adventure",)"
        R"("rating_imdb":"7.0","description":"Sailors <b>cross</b> the sea.","director":"Ann Lee","actors":"Cy Dee, Eve Fox")"));
    auto* detail = new STBMovieViewController(stb, film);
    auto window = show(detail);
    EXPECT_TRUE(detail->isLoaded());
    EXPECT_EQ(detail->preferredTitle(), "The Long Voyage");
    EXPECT_EQ(detail->preferredStrecheyHeight(), 870);
    QApplication::processEvents();
    const QStringList shown = texts(detail);
    for (const char* expected : {"The Long Voyage", "2001", "1h 35m", "12+", "Cast & Crew"})
        EXPECT_TRUE(shown.contains(expected)) << expected;
    EXPECT_EQ(detail->findChild<GenresView*>()->QLabel::text(), GenresView::text({"Drama", "Adventure"}));
    ASSERT_NE(detail->findChild<RatingView*>(), nullptr);
    EXPECT_DOUBLE_EQ(detail->findChild<RatingView*>()->rating(), 3.5);
    EXPECT_EQ(detail->findChildren<MoreText*>().size(), 1);
    EXPECT_EQ(detail->findChild<PeopleView*>()->cellCount(), 3);

    QAbstractButton* play = nullptr;
    for (QToolButton* button : detail->findChildren<QToolButton*>())
        if (button->toolTip() == "Play")
            play = button;
    ASSERT_NE(play, nullptr);
    QTest::mouseClick(play, Qt::LeftButton);
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_EQ(player.played.size(), 2u);
    const orvane::MOVPlaylistInfo& playlist = *player.played[0];
    ASSERT_EQ(playlist.movs.size(), 1u);
    EXPECT_EQ(playlist.title, "The Long Voyage");
    EXPECT_EQ(playlist.mov()->subtitle, "Sailors <b>cross</b> the sea.");
    EXPECT_NE(player.played[1]->mov()->id, playlist.mov()->id);
    EXPECT_TRUE(portal.withAction("create_link").empty()) << "no link before the film plays";

    portal.setJson("create_link", R"({"js":{"id":"1","cmd":"ffmpeg http://127.0.0.1:9/f.mkv"}})");
    EXPECT_EQ(testsupport::runTask(playlist.mov()->url()), QUrl("http://127.0.0.1:9/f.mkv"));
    const auto links = portal.withAction("create_link");
    ASSERT_EQ(links.size(), 1u);
    const std::multimap<std::string, std::string> expected{
        {"action", "create_link"}, {"JsHttpRequest", "1-xml"}, {"forced_storage", "undefined"}, {"disable_ad", "0"},
        {"download", "0"},         {"type", "vod"},            {"cmd", "/media/7.mpg"}};
    EXPECT_EQ(links[0].params, expected);
}

TEST_F(STBDetailScreensTest, AFilmWithOnlyANameAndACommandStillShowsTitleAndPlay)
{
    auto* detail = new STBMovieViewController(stb, decoded(stbEntry("8", "Lost Reel", R"(,"age":"","time":1)")));
    auto window = show(detail);
    QApplication::processEvents();
    EXPECT_TRUE(texts(detail).contains("Lost Reel"));
    EXPECT_EQ(detail->findChild<GenresView*>()->QLabel::text(), "");
    EXPECT_EQ(detail->findChild<AgeView*>(), nullptr);
    EXPECT_EQ(detail->findChild<RatingView*>(), nullptr);
    EXPECT_EQ(detail->findChild<MoreText*>(), nullptr);
    EXPECT_EQ(detail->findChild<XTCSection*>(), nullptr);
    EXPECT_TRUE(detail->sourceImageURL().isEmpty());
}

TEST_F(STBDetailScreensTest, TheSeriesScreenOffersTheSeasonsAndATilePlaysItsSeason)
{
    portal.page("seasons|12",
                stbList({stbEntry("12:2", "Season 2", R"(,"series":[1,2,5,7],"screenshot_uri":"ftp://x/s2.jpg")"),
                         stbEntry("12:1", "Season 1", R"(,"series":[1,2,3])"), stbEntry("12:3", "Christmas special", R"(,"series":[1])")},
                        3));
    auto* detail = new STBSerieViewController(
        stb, serie(R"(,"year":"2019","age":"","genres_str":"Crime, , Drama","director":"Ann Lee","rating":"9")"));
    auto window = show(detail);
    ASSERT_TRUE(waitFor([&] { return detail->isLoaded(); }));
    QApplication::processEvents();
    EXPECT_TRUE(texts(detail).contains("2019"));
    EXPECT_EQ(detail->findChild<AgeView*>(), nullptr);
    EXPECT_EQ(detail->findChild<GenresView*>()->QLabel::text(), GenresView::text({"Crime", "", "Drama"}));
    EXPECT_DOUBLE_EQ(detail->findChild<RatingView*>()->rating(), 4.5);
    EXPECT_EQ(detail->findChild<PeopleView*>()->cellCount(), 1);

    STBSeasonsView* seasons = detail->findChild<STBSeasonsView*>();
    ASSERT_NE(seasons, nullptr);
    EXPECT_EQ(seasons->menuButton()->text(), "Season 1");
    const ui::Menu menu = seasons->seasonMenu();
    ASSERT_EQ(menu.children.size(), 3);
    EXPECT_EQ(menu.children[2].action().title, "Christmas special");
    EXPECT_EQ(menu.children[0].action().state, ui::MenuAction::State::On);
    EXPECT_EQ(menu.children[1].action().state, ui::MenuAction::State::Off);
    menu.children[1].action().handler();
    QApplication::processEvents();
    EXPECT_EQ(seasons->menuButton()->text(), "Season 2");
    EXPECT_EQ(seasons->seasonMenu().children[1].action().state, ui::MenuAction::State::On);

    ui::CollectionView* row = seasons->episodeRow();
    EXPECT_EQ(row->dataSource()->numberOfItems(0), 4);
    row->layoutCells();
    auto* third = qobject_cast<STBEpisodeView*>(row->cellForItem({0, 2}));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->labelText(), "S02E05");
    EXPECT_EQ(third->width(), 170);
    EXPECT_EQ(third->artwork().name(), "S02E05");
    EXPECT_FALSE(third->artwork().url().has_value()); // not an http(s) poster: the placeholder stays
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, row->visualRect({0, 2}).center());
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(currentIndex(*player.played[0]), 2);
    EXPECT_EQ(subtitles(*player.played[0]), QStringList({"S02E01", "S02E02", "S02E05", "S02E07"}));
    EXPECT_TRUE(portal.withAction("create_link").empty());
}

// The seasons' arrival brings the header's lines up from under its bottom edge on the player's
// spring (response 0.5 s, no overshoot); another season cross-fades the row's tiles. Both are
// stopped at a known moment to read what stands there, then left to come to rest.
TEST_F(STBDetailScreensTest, TheHeaderSpringsUpAsTheSeasonsArriveAndAnotherSeasonCrossFadesTheTiles)
{
    portal.page("seasons|12", stbList({stbEntry("12:1", "Season 1", R"(,"series":[1,2,3])"),
                                       stbEntry("12:2", "Season 2", R"(,"series":[1,2,5,7])")},
                                      2));
    auto* detail = new STBSerieViewController(stb, serie(R"(,"year":"2019","genres_str":"Crime","rating":"9")"));
    auto window = show(detail);
    ASSERT_TRUE(waitFor([&] { return detail->isLoaded(); }));

    auto* column = detail->findChild<SpringingColumn*>();
    ASSERT_NE(column, nullptr);
    QWidget* header = column->parentWidget();
    QWidget* name = column->itemAt(0)->widget();
    QPropertyAnimation* spring = runningAnimation(column, "springOffset");
    ASSERT_NE(spring, nullptr) << "the seasons' arrival springs the header";
    EXPECT_EQ(spring->duration(), ui::Animation::springSettleMs);
    EXPECT_EQ(spring->easingCurve(), ui::Animation::easing(ui::Animation::Curve::CriticalSpring));
    EXPECT_EQ(spring->endValue().toDouble(), 0.0);
    spring->pause();
    spring->setCurrentTime(0);
    QApplication::processEvents();
    const qreal start = column->springOffset();
    EXPECT_EQ(start, column->restingHeight());
    EXPECT_GE(name->y(), header->height()) << "every line starts under the header's bottom edge";
    spring->setCurrentTime(100);
    const qreal expected = start * (1 - ui::Animation::criticalSpring(0.1) / ui::Animation::criticalSpring(0.75));
    EXPECT_NEAR(column->springOffset(), expected, 0.5);
    const int midway = name->y();
    spring->resume();
    ASSERT_TRUE(waitFor([&] { return runningAnimation(column, "springOffset") == nullptr; }));
    QApplication::processEvents();
    EXPECT_EQ(column->springOffset(), 0.0);
    EXPECT_EQ(midway - name->y(), int(std::lround(expected))) << "the lines stood that far below their place";
    EXPECT_LT(name->geometry().bottom(), header->height());

    STBSeasonsView* seasons = detail->findChild<STBSeasonsView*>();
    ui::CollectionView* row = seasons->episodeRow();
    row->layoutCells();
    const QImage firstSeason = row->viewport()->grab().toImage();
    seasons->seasonMenu().children[1].action().handler();
    auto* outgoing = row->findChild<QLabel*>(QStringLiteral("outgoingTiles"));
    ASSERT_NE(outgoing, nullptr) << "the first season's tiles stay over the row to fade out";
    EXPECT_EQ(outgoing->pixmap().toImage(), firstSeason);
    EXPECT_EQ(outgoing->geometry(), row->viewport()->geometry());
    EXPECT_EQ(row->dataSource()->numberOfItems(0), 4) << "under them, the second season's";
    ui::Fade* fade = ui::Fade::of(outgoing);
    QPropertyAnimation* fading = runningAnimation(fade, "opacity");
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(fading->duration(), ui::Animation::defaultDurationMs);
    EXPECT_EQ(fading->easingCurve(), ui::Animation::easing(ui::Animation::Curve::EaseInOut));
    fading->pause();
    fading->setCurrentTime(ui::Animation::defaultDurationMs / 2);
    EXPECT_NEAR(fade->opacity(), 0.5, 0.01);
    ASSERT_NE(fade->effect(), nullptr);
    EXPECT_NEAR(fade->effect()->opacity(), 0.5, 0.01);
    row->layoutCells();
    const QImage between = row->grab().toImage();
    fading->resume();
    QPointer<QLabel> gone(outgoing);
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    const QImage secondSeason = row->grab().toImage();
    const QRect tiles = row->viewport()->geometry();
    EXPECT_NE(secondSeason.copy(tiles), firstSeason);
    EXPECT_NE(between, secondSeason) << "midway the first season still shows";
    EXPECT_NE(between.copy(tiles), firstSeason) << "midway the second season already shows";
    EXPECT_TRUE(detailSettled(detail));
}

TEST_F(STBDetailScreensTest, AFailedSeasonLoadShowsTheSeriesWithoutSeasons)
{
    auto* detail = new STBSerieViewController(stb, serie()); // no seasons page: the portal answers 404
    auto window = show(detail);
    ASSERT_TRUE(waitFor([&] { return detail->isLoaded(); }));
    QApplication::processEvents();
    STBSeasonsView* seasons = detail->findChild<STBSeasonsView*>();
    ASSERT_NE(seasons, nullptr);
    EXPECT_FALSE(seasons->menuButton()->isVisible());
    EXPECT_FALSE(seasons->episodeRow()->isVisible());
    EXPECT_EQ(detail->findChild<XTCSection*>(), nullptr);
    EXPECT_EQ(runningAnimation(detail, "springOffset"), nullptr) << "no seasons arrived: the header stays still";
    EXPECT_EQ(detail->findChild<SpringingColumn*>()->springOffset(), 0.0);
}
