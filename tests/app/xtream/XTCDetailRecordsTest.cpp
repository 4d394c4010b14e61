/*
 * Decodes film, series and media stream replies from literal JSON and pins down which faults a
 * record tolerates and which fail the reply. The helpers build a valid reply that many cases then
 * change in one place, so an error kind can be tied to that place. The failure tables tell a
 * missing key, a null, a wrong type and corrupt data apart. Fields of the Dynamic types keep the
 * form they arrived in, text or number, and that form counts in comparisons.
 */
#include "app/xtream/XTCCredential.h"
#include "app/xtream/XTCSeriesInfo.h"
#include "app/xtream/XTCVODInfo.h"
#include "tests/app/xtream/JsonCases.h"

#include <gtest/gtest.h>

using namespace xtreamtest;
using platform::json::DynamicDouble;
using platform::json::DynamicNumber;
using platform::json::DynamicPath;

namespace {

// A film reply with the given "info" members after the required ones, and "movie_data".
QByteArray filmReply(const QString& infoExtra, const QString& movieData = QString())
{
    // Only a null QString picks the default film; an empty but non-null one would be inserted as
    // it is.
    const QString data = movieData.isNull()
        ? QStringLiteral(R"({"stream_id":42,"name":"F","added":"1","category_id":"3","container_extension":"mkv"})")
        : movieData;
    // The first placeholder follows 900 directly, so infoExtra has to bring its own leading comma.
    // Both values go in through a single arg() call, which does not search the inserted text for
    // further placeholders.
    return QStringLiteral(R"({"info":{"duration_secs":5400,"duration":"01:30:00","video":[],"audio":[],"bitrate":900%1},)"
                          R"("movie_data":%2})")
        .arg(infoExtra, data)
        .toUtf8();
}

// A series reply with the given "episodes" value.
QByteArray seriesReply(const QString& episodes, const QString& seasons = QStringLiteral("[]"))
{
    return QStringLiteral(R"({"info":{"name":"S","category_id":"4","rating_5based":"4.5"},"seasons":%1,"episodes":%2})")
        .arg(seasons, episodes)
        .toUtf8();
}

QString episode(const char* id, std::optional<int> season, const char* extra = "")
{
    // Without a season the key is left out altogether, not written as null. Id "a" with season 5
    // gives {"id":"a","title":"Ea","info":{},"season":5}. Like infoExtra, extra must start with a
    // comma.
    const QString seasonMember = season ? QStringLiteral(R"(,"season":%1)").arg(*season) : QString();
    return QStringLiteral(R"({"id":"%1","title":"E%1","info":{}%2%3})").arg(QLatin1String(id), seasonMember, QLatin1String(extra));
}

} // namespace

TEST(XTCMediaStreams, VideoAndAudioDescriptions)
{
    const auto video = decodeReply<XTC::Video>(R"({"index":0,"width":1920,"height":1080})");
    EXPECT_FALSE(video.disposition);
    EXPECT_FALSE(video.codecName);
    // Camel-case and snake-case keys are both read: codecName and r_frame_rate each reach their
    // field. The duration stays text, so its trailing zeros survive.
    const auto tagged = decodeReply<XTC::Video>(
        R"({"index":0,"width":1,"height":1,"codecName":"h264","r_frame_rate":"25/1","duration":"5400.120000",)"
        R"("tags":{"language":"eng","handler_name":"VideoHandler"},"disposition":{"default":1}})");
    EXPECT_EQ(tagged.codecName, QStringLiteral("h264"));
    EXPECT_EQ(tagged.rFrameRate, QStringLiteral("25/1"));
    EXPECT_EQ(tagged.tags->keys(), (QStringList{"handler_name", "language"}));
    EXPECT_EQ(tagged.disposition->value("default"), 1);
    EXPECT_EQ(tagged.duration, DynamicDouble::string("5400.120000"));

    const auto audio = decodeReply<XTC::Audio>(R"({"index":1,"channels":2,"disposition":{},"sample_rate":"48000"})");
    EXPECT_EQ(audio.sampleRate, QStringLiteral("48000"));
    const struct {
        const char* json;
        Kind kind;
    } failures[] = {
        {R"({"index":1,"channels":2})", Kind::KeyNotFound}, // audio needs its disposition
        {R"({"index":1,"channels":2,"disposition":{},"sample_rate":48000.5})", Kind::TypeMismatch},
        {R"({"index":1,"channels":"two","disposition":{}})", Kind::TypeMismatch},
        {R"({"index":1,"channels":2,"disposition":{"default":"1"}})", Kind::TypeMismatch},
    };
    for (const auto& c : failures)
        EXPECT_EQ(errorKind([&] { decodeReply<XTC::Audio>(c.json); }), c.kind) << c.json;
}

TEST(XTCFilmDetails, RequiredFieldsAndLenientMembers)
{
    const auto vod = decodeReply<XTC::VODInfo>(
        filmReply(R"(,"genre":"Drama, Comedy, ","tmdb_id":"","release_date":"x","releasedate":"2001","backdrop_path":["a","b"])"));
    // A whole number sent as a number keeps that form; the camel-case reply below sends the same
    // 5400 as text and gets the text form.
    EXPECT_EQ(vod.info.durationSecs, DynamicNumber::number(5400));
    EXPECT_TRUE(vod.info.video.isValues());
    // The genre text is split at a comma followed by a space, and the empty last piece is dropped,
    // so "Drama, Comedy, " gives two names. "Drama,Comedy" further down has no space and stays one
    // name.
    EXPECT_EQ(vod.info.genres(), (QStringList{"Drama", "Comedy"}));
    EXPECT_EQ(vod.info.tmdbId, DynamicNumber::string(""));
    EXPECT_EQ(vod.info.releasedate, QStringLiteral("2001")); // "release_date" is another field's spelling
    EXPECT_EQ(vod.info.backdropPath, DynamicPath::strings({"a", "b"}));
    EXPECT_EQ(vod.movieData.containerExtension, QStringLiteral("mkv"));
    EXPECT_FALSE(vod.info.trailerURL());

    // A reply written in camel case decodes too, down to the keys inside movieData. Audio comes as
    // a bare object here and is held as a single value, not as a list of one.
    const auto camel = decodeReply<XTC::VODInfo>(
        R"({"info":{"durationSecs":"5400","duration":"","video":null,"audio":{"index":0,"channels":2,"disposition":{}},)"
        R"("bitrate":1,"genre":"Drama,Comedy","youtubeTrailer":""},"movieData":{"streamId":1,"name":"F","added":"",)"
        R"("categoryId":"","containerExtension":"mp4"}})");
    EXPECT_EQ(camel.info.durationSecs, DynamicNumber::string("5400"));
    EXPECT_TRUE(camel.info.video.isNull());
    EXPECT_TRUE(camel.info.audio.isValue());
    EXPECT_EQ(camel.info.genres(), QStringList{"Drama,Comedy"});
    EXPECT_TRUE(camel.info.trailerURL().has_value());

    // Rows that use replace() depend on the exact text filmReply writes; if it changes, nothing is
    // replaced and the row tests a valid reply. In the duration_secs row movie_data is empty as
    // well, so ValueNotFound instead of KeyNotFound shows that info is decoded first.
    const struct {
        const char* what;
        QByteArray json;
        Kind kind;
    } failures[] = {
        {"no container_extension",
         filmReply("", R"({"stream_id":42,"name":"F","added":"1","category_id":"3"})"), Kind::KeyNotFound},
        {"stream_id as words",
         filmReply("", R"({"stream_id":"forty","name":"F","added":"1","category_id":"3","container_extension":"mkv"})"),
         Kind::TypeMismatch},
        {"no movie_data", R"({"info":{"duration_secs":1,"duration":"","video":[],"audio":[],"bitrate":1}})",
         Kind::KeyNotFound},
        {"duration_secs null",
         R"({"info":{"duration_secs":null,"duration":"","video":[],"audio":[],"bitrate":1},"movie_data":{}})",
         Kind::ValueNotFound},
        {"bitrate as words", QByteArray(filmReply("")).replace("\"bitrate\":900", "\"bitrate\":\"high\""),
         Kind::TypeMismatch},
        {"rating_count_kinopoisk as a fraction", filmReply(R"(,"rating_count_kinopoisk":5.5)"), Kind::DataCorrupted},
        {"video element of the wrong kind", QByteArray(filmReply("")).replace(
                                                "\"video\":[]", R"("video":[{"index":0,"width":"wide","height":1}])"),
         Kind::TypeMismatch},
    };
    for (const auto& c : failures)
        EXPECT_EQ(errorKind([&] { decodeReply<XTC::VODInfo>(c.json); }), c.kind) << c.what;

    // A list element without a required key empties that list; the reply still decodes.
    const auto partial = decodeReply<XTC::VODInfo>(
        QByteArray(filmReply("")).replace("\"audio\":[]", R"("audio":[{"index":0,"channels":2}])"));
    // The last row above shows the limit of this tolerance: a value of the wrong type inside a
    // list fails the reply, while a missing key costs only the list. What remains is null, not an
    // empty list.
    EXPECT_TRUE(partial.info.audio.isNull());

    const auto textRating = decodeReply<XTC::VODInfo>(filmReply(R"(,"rating":"7.5")"));
    const auto numberRating = decodeReply<XTC::VODInfo>(filmReply(R"(,"rating":7.5)"));
    EXPECT_NE(textRating, numberRating);
}

TEST(XTCSeriesDetails, EpisodesAsObjectOrArrayGiveTheSeasonMap)
{
    // The season numbers disagree: the object's keys say 1 and 2, two episodes say 5, and the
    // season list says 7. The map has to follow the keys.
    const auto object = decodeReply<XTC::SeriesInfo>(seriesReply(
        QStringLiteral(R"({"1":[%1,%2],"2":[%3]})").arg(episode("a", 5), episode("b", 5), episode("c", std::nullopt)),
        QStringLiteral(R"([{"name":"One","episode_count":"8","season_number":7}])")));
    EXPECT_TRUE(object.episodes.isDictionary());
    const auto objectMap = object.episodes.dictionary();
    EXPECT_EQ(objectMap.keys(), (QStringList{"1", "2"}));
    EXPECT_EQ(objectMap["1"].size(), 2);
    EXPECT_EQ(objectMap["1"][1].id, QStringLiteral("b"));
    EXPECT_EQ(object.info.rating5Based, DynamicDouble::string("4.5"));
    EXPECT_EQ(object.seasons.first().episodeCount, DynamicNumber::string("8"));

    // Lists keyed by their first episode's season: none gives 0, a later list replaces an earlier one.
    const auto array = decodeReply<XTC::SeriesInfo>(seriesReply(QStringLiteral("[[%1,%2],[%3],[],[%4]]")
                                                                     .arg(episode("a", 2), episode("b", 9),
                                                                          episode("c", std::nullopt), episode("d", 2))));
    EXPECT_TRUE(array.episodes.isArray());
    // The first list goes under "2" by its first episode, although its second says 9. The list
    // holding c has no season and goes under "0", where the empty list then replaces it. The list
    // holding d replaces the one under "2".
    const auto arrayMap = array.episodes.dictionary();
    EXPECT_EQ(arrayMap.keys(), (QStringList{"0", "2"}));
    EXPECT_EQ(arrayMap["2"].first().id, QStringLiteral("d"));
    EXPECT_TRUE(arrayMap["0"].isEmpty());

    // A null gives an empty map, while {} and [] keep their own shape even with nothing in them.
    EXPECT_TRUE(decodeReply<XTC::SeriesInfo>(seriesReply("null")).episodes.dictionary().isEmpty());
    EXPECT_TRUE(decodeReply<XTC::SeriesInfo>(seriesReply("{}")).episodes.isDictionary());
    EXPECT_TRUE(decodeReply<XTC::SeriesInfo>(seriesReply("[]")).episodes.isArray());
}

TEST(XTCSeriesDetails, FailuresFollowTheShapeOfTheEpisodes)
{
    const QString noInfo = QStringLiteral(R"({"id":"x","title":"X"})");
    // In the list shape an episode without "info" empties the season map; in the object shape it fails.
    const auto emptied = decodeReply<XTC::SeriesInfo>(seriesReply(QStringLiteral("[[%1]]").arg(noInfo)));
    EXPECT_TRUE(emptied.episodes.isNull());
    EXPECT_EQ(emptied.info.name, QStringLiteral("S"));
    EXPECT_EQ(errorKind([&] { decodeReply<XTC::SeriesInfo>(seriesReply(QStringLiteral(R"({"1":[%1]})").arg(noInfo))); }),
              Kind::KeyNotFound);

    // The list shape tolerates a missing key but not a wrong type, so a season in words still
    // fails the reply there. An absent episodes key is an error too, although the value null is
    // accepted.
    const struct {
        const char* what;
        QByteArray json;
        Kind kind;
    } failures[] = {
        {"season as words", seriesReply(QStringLiteral("[[%1]]").arg(episode("a", std::nullopt, R"(,"season":"one")"))),
         Kind::TypeMismatch},
        {"id as a boolean", seriesReply(QStringLiteral(R"({"1":[{"id":true,"title":"t","info":{}}]})")), Kind::TypeMismatch},
        {"episodes as text", seriesReply(QStringLiteral("\"\"")), Kind::TypeMismatch},
        {"no episodes key", R"({"info":{"name":"S","category_id":"4"},"seasons":[]})", Kind::KeyNotFound},
        {"season_number as words", seriesReply("null", R"([{"name":"One","episode_count":8,"season_number":"first"}])"),
         Kind::TypeMismatch},
        {"episode_run_time as a fraction",
         R"({"info":{"name":"S","category_id":"4","episode_run_time":45.5},"seasons":[],"episodes":null})",
         Kind::TypeMismatch},
        {"category_id as an object", R"({"info":{"name":"S","category_id":{}},"seasons":[],"episodes":null})",
         Kind::TypeMismatch},
    };
    for (const auto& c : failures)
        EXPECT_EQ(errorKind([&] { decodeReply<XTC::SeriesInfo>(c.json); }), c.kind) << c.what;
}

TEST(XTCSeriesDetails, EpisodesCompareByFormAndKnowTheirAddress)
{
    // The two replies differ only in the form of episode_num. The records are unequal, yet
    // intValue() gives the same number for both, so use it where the form must not matter.
    const auto three = decodeReply<XTC::Episode>(R"({"id":"4711","title":"E","info":{},"episode_num":3,"container_extension":"mkv"})");
    const auto threeText = decodeReply<XTC::Episode>(R"({"id":"4711","title":"E","info":{},"episode_num":"3","container_extension":"mkv"})");
    EXPECT_NE(three, threeText);
    EXPECT_EQ(three.episodeNum->intValue(), threeText.episodeNum->intValue());
    EXPECT_FALSE(three.info.name);

    // The base address ends in a slash that must not be doubled, and the & in the password has to
    // be escaped as %26.
    const auto account = XTC::Credential::make(std::nullopt, QUrl("http://portal.test/"), "u", "p&w");
    EXPECT_EQ(three.url(account).toString(QUrl::FullyEncoded), QStringLiteral("http://portal.test/series/u/p%26w/4711.mkv"));
    XTC::Episode bare = three;
    // Without an extension the address ends at the id, with no dot left behind.
    bare.containerExtension.reset();
    EXPECT_EQ(bare.url(account).toString(QUrl::FullyEncoded), QStringLiteral("http://portal.test/series/u/p%26w/4711"));
}
