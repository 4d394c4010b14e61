// The film and series models against a loopback portal: loads, failures, credits, and the
// playlists handed to a recording film player.
#include "app/vod/FilmPlayerHandOver.h"
#include "app/vod/XTCMovieDataSource.h"
#include "app/vod/XTCSerieDataSource.h"
#include "platform/ui/core/ViewController.h"

#include "tests/app/vod/VodTestSupport.h"
#include "tests/support/Tasks.h"

#include <gtest/gtest.h>

using namespace vodtest;

namespace {

// What the film player was handed: the addresses, titles, subtitles and the current film.
struct Handed {
    QString title;
    QStringList addresses;
    QStringList titles;
    QList<std::optional<QString>> subtitles;
    QList<std::optional<QUrl>> artwork;
    int current = -1;
};

class RecordingPlayer {
public:
    RecordingPlayer()
    {
        FilmPlayerHandOver::setOpener([this](std::unique_ptr<orvane::MOVPlaylistInfo> playlist, ui::ViewController* presenting) {
            Handed made;
            made.title = playlist->title;
            for (size_t i = 0; i < playlist->movs.size(); ++i) {
                const orvane::MOV& mov = playlist->movs[i];
                const std::optional<QUrl> url = testsupport::runTask(mov.url());
                made.addresses << (url ? url->toString(QUrl::FullyEncoded) : QString());
                made.titles << mov.title;
                made.subtitles << mov.subtitle;
                made.artwork << mov.artworkURL;
                if (playlist->mov() && playlist->mov()->id == mov.id)
                    made.current = int(i);
            }
            handed.push_back(made);
            presentedFrom.push_back(presenting);
        });
    }
    ~RecordingPlayer() { FilmPlayerHandOver::setOpener({}); }
    std::vector<Handed> handed;
    std::vector<ui::ViewController*> presentedFrom;
};

XTC::VodStream film(qint64 id, std::optional<QString> extension)
{
    XTC::VodStream stream;
    stream.streamId = id;
    stream.name = "The Long Voyage";
    stream.streamIcon = "https://posters.example/42.jpg";
    stream.containerExtension = std::move(extension);
    return stream;
}

XTC::Serie serie(qint64 id)
{
    XTC::Serie entry;
    entry.seriesId = id;
    entry.name = "Harbour Lights";
    return entry;
}

const char* const filmInfo =
    R"({"info":{"duration_secs":5400,"duration":"01:30:00","video":[],"audio":[],"bitrate":900,)"
    R"("description":"Sailors cross the sea.","director":"Ann Lee, Bo Kim","actors":"Cy Dee","cast":"Cy Dee"},)"
    R"("movie_data":{"stream_id":42,"name":"F","added":"1","category_id":"3","container_extension":"mkv"}})";

const char* const seriesInfo =
    R"({"info":{"name":"S","category_id":"4","director":"Dee","cast":"A, B"},)"
    R"("seasons":[{"name":"Season 2","episode_count":"2","season_number":2}],)"
    R"("episodes":{"10":[{"id":"100","title":"Late","info":{},"season":10,"episode_num":1}],)"
    R"("2":[{"id":"20","title":"First","info":{"movie_image":"https://stills.example/20.jpg"},"season":2,"episode_num":1,"container_extension":"mkv"},)"
    R"({"id":"21","title":"Second","info":{},"season":2,"episode_num":"2"},)"
    R"({"id":"22","title":"Extra","info":{}}]}})";

class XTCDetailDataSourcesTest : public testsupport::TempHomeTest {
protected:
    VodPortal portal;
    RecordingPlayer player;
    ui::ViewController presenting; // stands where the top-most controller would
};

} // namespace

TEST_F(XTCDetailDataSourcesTest, AFilmLoadsItsInformationAndCredits)
{
    portal.answer("get_vod_info", "42", filmInfo);
    XTCMovieDataSource source(portal.client(), film(42, "mkv"));
    EXPECT_TRUE(source.people().isEmpty());
    testsupport::runTask(source.load("42"));
    EXPECT_TRUE(source.isLoaded());
    EXPECT_FALSE(source.loadFailed());
    ASSERT_TRUE(source.vod().has_value());
    EXPECT_EQ(source.vod()->info.description, "Sailors cross the sea.");
    const QList<Person> expected{{"Director", "Ann Lee"}, {"Director", "Bo Kim"}, {"Actor", "Cy Dee"}};
    EXPECT_EQ(source.people(), expected);
}

TEST_F(XTCDetailDataSourcesTest, AFailedFilmLoadEndsLoadedWithoutInformationAndCanBeRetried)
{
    portal.answer("get_vod_info", "42", "{\"info\": 3}");
    XTCMovieDataSource source(portal.client(), film(42, "mkv"));
    testsupport::runTask(source.load("42"));
    EXPECT_TRUE(source.isLoaded());
    EXPECT_TRUE(source.loadFailed());
    EXPECT_FALSE(source.vod().has_value());
    EXPECT_TRUE(source.people().isEmpty());

    portal.answer("get_vod_info", "42", filmInfo);
    testsupport::runTask(source.load("42"));
    EXPECT_FALSE(source.loadFailed());
    EXPECT_TRUE(source.vod().has_value());
}

TEST_F(XTCDetailDataSourcesTest, PlayingAFilmHandsOverOneFilmWithItsAddress)
{
    struct Case {
        std::optional<QString> extension;
        QString password;
        QString path;
    };
    const Case cases[] = {
        {"mkv", "s3cret", "/movie/alice/s3cret/42.mkv"},
        {std::nullopt, "s3cret", "/movie/alice/s3cret/42"},
        {"mp4", "pa/ss+w rd", "/movie/alice/pa%2Fss%2Bw%20rd/42.mp4"},
    };
    for (const Case& c : cases) {
        XTCMovieDataSource source(portal.client("alice", c.password), film(42, c.extension));
        FilmPlayerHandOver::open(source.playlist(), &presenting);
        ASSERT_FALSE(player.handed.empty());
        const Handed& handed = player.handed.back();
        EXPECT_EQ(handed.title, "The Long Voyage");
        EXPECT_EQ(handed.addresses, QStringList({portal.server().baseUrl() + c.path}));
        EXPECT_EQ(handed.current, 0);
        EXPECT_EQ(handed.subtitles.first(), std::nullopt); // before the information arrives
        EXPECT_EQ(handed.artwork.first(), QUrl("https://posters.example/42.jpg"));
        EXPECT_EQ(player.presentedFrom.back(), &presenting);
    }

    portal.answer("get_vod_info", "42", filmInfo);
    XTCMovieDataSource loaded(portal.client(), film(42, "mkv"));
    testsupport::runTask(loaded.load("42"));
    FilmPlayerHandOver::open(loaded.playlist(), &presenting);
    EXPECT_EQ(player.handed.back().subtitles.first(), "Sailors cross the sea.");
}

TEST_F(XTCDetailDataSourcesTest, ASeriesSelectsItsFirstSeasonInNaturalOrder)
{
    portal.answer("get_series_info", "7", seriesInfo);
    XTCSerieDataSource source(portal.client(), serie(7));
    int completions = 0;
    testsupport::runTask(source.load(7, [&] { ++completions; }));
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(source.serie().has_value());
    EXPECT_EQ(source.seasonNumberSelection(), "2"); // "2" before "10"
    EXPECT_EQ(source.seasons().value("2").size(), 3);
    const QList<Person> expected{{"Director", "Dee"}, {"Cast", "A"}, {"Cast", "B"}};
    EXPECT_EQ(source.people(), expected);
}

TEST_F(XTCDetailDataSourcesTest, AFailedSeriesLoadCompletesOnceAndLeavesNothingSelected)
{
    XTCSerieDataSource source(portal.client(), serie(7)); // the portal answers 404
    int completions = 0;
    testsupport::runTask(source.load(7, [&] { ++completions; }));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(source.loadFailed());
    EXPECT_FALSE(source.serie().has_value());
    EXPECT_FALSE(source.seasonNumberSelection().has_value());
    EXPECT_TRUE(source.people().isEmpty());
}

TEST_F(XTCDetailDataSourcesTest, PlayingAnEpisodeHandsOverItsSeasonFromThatEpisode)
{
    portal.answer("get_series_info", "7", seriesInfo);
    XTCSerieDataSource source(portal.client("alice", "pa/ss+w rd"), serie(7));
    testsupport::runTask(source.load(7));
    const QList<XTC::Episode> season = source.seasons().value("2");

    FilmPlayerHandOver::open(source.playlist(season, season[1]), &presenting);
    const Handed& handed = player.handed.back();
    EXPECT_EQ(handed.title, "Harbour Lights");
    const QString base = portal.server().baseUrl() + "/series/alice/pa%2Fss%2Bw%20rd/";
    EXPECT_EQ(handed.addresses, QStringList({base + "20.mkv", base + "21", base + "22"}));
    EXPECT_EQ(handed.titles, QStringList({"First", "Second", "Extra"}));
    EXPECT_EQ(handed.subtitles, (QList<std::optional<QString>>{"S02E01", "S02E02", std::nullopt}));
    EXPECT_EQ(handed.artwork.first(), QUrl("https://stills.example/20.jpg"));
    EXPECT_EQ(handed.artwork.at(1), std::nullopt);
    EXPECT_EQ(handed.current, 1);

    // An episode that is not in the list starts the list at its first episode.
    const XTC::Episode stranger = source.seasons().value("10").first();
    FilmPlayerHandOver::open(source.playlist(season, stranger), &presenting);
    EXPECT_EQ(player.handed.back().current, 0);
    // No episodes: no current film.
    FilmPlayerHandOver::open(source.playlist({}, stranger), &presenting);
    EXPECT_EQ(player.handed.back().current, -1);
}
