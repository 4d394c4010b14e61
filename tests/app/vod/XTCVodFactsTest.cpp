// What the film and series screens make of portal records, as tables.
#include "app/vod/XTCVodFacts.h"
#include "platform/text/AbbreviatedDuration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace XTCVodFacts;
using platform::json::DynamicDouble;
using platform::json::DynamicNumber;

namespace {

QList<Person> people(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<Person> made;
    for (const auto& [role, name] : list)
        made.append(Person{role, name});
    return made;
}

std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

QMap<QString, QList<XTC::Episode>> keyed(const QStringList& keys)
{
    QMap<QString, QList<XTC::Episode>> map;
    for (const QString& key : keys)
        map.insert(key, {});
    return map;
}

XTC::Episode episode(std::optional<qint64> season, std::optional<DynamicNumber> number, const QString& title = "Pilot")
{
    XTC::Episode made;
    made.id = "1";
    made.title = title;
    made.season = season;
    made.episodeNum = std::move(number);
    return made;
}

} // namespace

TEST(XTCVodFactsTest, FilmCreditsListDirectorsActorsAndCastOnce)
{
    struct Case {
        const char* director;
        const char* actors;
        const char* cast;
        QList<Person> expected;
    };
    const Case cases[] = {
        {"Ann Lee, Bo Kim", "Cy Dee", "Cy Dee", people({{"Director", "Ann Lee"}, {"Director", "Bo Kim"}, {"Actor", "Cy Dee"}})},
        {nullptr, "A, B", "B, A", people({{"Actor", "A"}, {"Actor", "B"}, {"Cast", "B"}, {"Cast", "A"}})},
        {"", "A,B", nullptr, people({{"Actor", "A,B"}})},          // a comma alone does not split
        {"X, , Y", nullptr, nullptr, people({{"Director", "X"}, {"Director", "Y"}})}, // empty names dropped
        {nullptr, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        XTC::VODInfo vod;
        vod.info.director = text(c.director);
        vod.info.actors = text(c.actors);
        vod.info.cast = text(c.cast);
        EXPECT_EQ(filmPeople(vod), c.expected) << (c.director ? c.director : "-");
    }
    EXPECT_TRUE(filmPeople(std::nullopt).isEmpty());
}

TEST(XTCVodFactsTest, SeriesCreditsListDirectorsThenCast)
{
    XTC::SeriesInfo serie;
    serie.info.director = "Dee";
    EXPECT_EQ(seriePeople(serie), people({{"Director", "Dee"}}));
    serie.info.director.reset();
    serie.info.cast = "A, B";
    EXPECT_EQ(seriePeople(serie), people({{"Cast", "A"}, {"Cast", "B"}}));
    serie.info.director = "Dee, ";
    EXPECT_EQ(seriePeople(serie), people({{"Director", "Dee"}, {"Cast", "A"}, {"Cast", "B"}}));
    EXPECT_TRUE(seriePeople(std::nullopt).isEmpty());
}

TEST(XTCVodFactsTest, TheFirstSeasonKeyIsTheFirstInNaturalOrder)
{
    const std::pair<QStringList, QString> cases[] = {
        {{"1", "2", "10"}, "1"}, {{"9", "10"}, "9"}, {{"0", "1"}, "0"}, {{"10", "2"}, "2"}, {{"Extras", "3"}, "3"},
    };
    for (const auto& [keys, first] : cases)
        EXPECT_EQ(firstSeasonKey(keyed(keys)), first) << keys.join(',').toStdString();
    EXPECT_EQ(seasonKeys(keyed({"1", "10", "2", "0"})), QStringList({"0", "1", "2", "10"}));
    EXPECT_FALSE(firstSeasonKey({}).has_value());
    // Equal under the rule: the map's order settles it.
    EXPECT_EQ(firstSeasonKey(keyed({"1", "01"})), "01");
    const std::tuple<QString, QString, int> comparisons[] = {
        {"2", "10", -1}, {"a10", "a9", 1}, {"Extras", "extras", 0}, {"007", "7", 0}, {"1a", "1", 1}, {"", "0", -1},
    };
    for (const auto& [a, b, order] : comparisons)
        EXPECT_EQ(naturalCompare(a, b), order) << a.toStdString() << " " << b.toStdString();
}

TEST(XTCVodFactsTest, SeasonTitlesComeFromTheFirstRecordNumberedSo)
{
    XTC::SeriesInfo serie;
    const auto season = [](qint64 number, const char* name) {
        XTC::Season made;
        made.seasonNumber = number;
        made.name = QString::fromUtf8(name);
        return made;
    };
    serie.seasons = {season(1, "Season 1"), season(2, "Series 2"), season(3, "Specials"), season(4, "Season 04"),
                     season(5, "The Finale"), season(6, "season 6"), season(7, "Season 7 "), season(8, "First"),
                     season(8, "Second")};
    const std::pair<QString, QString> cases[] = {
        {"1", "Season 1"}, {"2", "Series 2"}, {"3", "Specials"}, {"4", "Season 04"}, {"5", "The Finale"},
        {"6", "season 6"}, {"7", "Season 7 "},  {"8", "First"},    {"9", "Season 9"},
    };
    for (const auto& [key, title] : cases)
        EXPECT_EQ(seasonTitle(serie, key), title) << key.toStdString();
    EXPECT_EQ(seasonTitle(std::nullopt, "3"), "Season 3");
}

TEST(XTCVodFactsTest, EpisodeCodesAndPlaceholderNames)
{
    struct Case {
        XTC::Episode episode;
        QString code;
        QString placeholder;
    };
    const Case cases[] = {
        {episode(3, DynamicNumber::number(7)), "S03E07", "S03E07"},
        {episode(3, DynamicNumber::string("7")), "S03E07", "S03E07"},
        {episode(3, DynamicNumber::string("seven")), "S03E00", "S03E00"},
        {episode(123, DynamicNumber::number(7)), "S123E07", "S123E07"},
        {episode(12, DynamicNumber::number(105)), "S12E105", "S12E105"},
        {episode(std::nullopt, DynamicNumber::number(7)), "SXXEXX", "Pilot"},
        {episode(3, std::nullopt), "SXXEXX", "Pilot"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(episodeCode(c.episode), c.code);
        EXPECT_EQ(episodePlaceholderName(c.episode), c.placeholder);
        EXPECT_EQ(episodeSubtitle(c.episode).has_value(), c.code != "SXXEXX");
    }
}

TEST(XTCVodFactsTest, EpisodeStarsAreHalfARatingAboveZero)
{
    const std::pair<std::optional<DynamicDouble>, std::optional<double>> cases[] = {
        {DynamicDouble::string("7.4"), 3.7},
        {DynamicDouble::number(10), 5},
        {DynamicDouble::number(25), 5}, // limited to the row
        {DynamicDouble::string("1e400"), std::nullopt}, // not a finite number
        {DynamicDouble::string("0"), std::nullopt},
        {DynamicDouble::number(-1), std::nullopt},
        {DynamicDouble::string(" 5"), std::nullopt},
        {DynamicDouble::string("abc"), std::nullopt},
        {DynamicDouble::number(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [rating, stars] : cases) {
        const auto shown = episodeStars(rating);
        ASSERT_EQ(shown.has_value(), stars.has_value()) << (rating ? rating->stringValue().toStdString() : "-");
        if (stars) {
            EXPECT_NEAR(*shown, *stars, 1e-9);
        }
    }
}

TEST(XTCVodFactsTest, HeaderStarsReadNumbersAndWholeTextsAndStayInTheRow)
{
    const std::pair<DynamicDouble, double> cases[] = {
        {DynamicDouble::number(3.5), 3.5}, {DynamicDouble::string("3.5"), 3.5}, {DynamicDouble::string(" 3.5"), 0},
        {DynamicDouble::string("x"), 0},    {DynamicDouble::string("4.5abc"), 0}, {DynamicDouble::number(9), 5},
        {DynamicDouble::number(-2), 0},     {DynamicDouble::number(std::numeric_limits<double>::infinity()), 0},
    };
    for (const auto& [rating, stars] : cases)
        EXPECT_DOUBLE_EQ(headerStars(rating), stars) << rating.stringValue().toStdString();
}

TEST(XTCVodFactsTest, RunningTimesInTheAbbreviatedStyle)
{
    const std::pair<DynamicNumber, std::optional<QString>> films[] = {
        {DynamicNumber::number(0), std::nullopt},      {DynamicNumber::number(1), std::nullopt},
        {DynamicNumber::number(2), "2s"},              {DynamicNumber::number(5400), "1h 30m"},
        {DynamicNumber::number(90061), "1d 1h 1m 1s"}, {DynamicNumber::string("5400"), "1h 30m"},
        {DynamicNumber::string("90 min"), std::nullopt}, {DynamicNumber::string(" 5400"), std::nullopt},
    };
    for (const auto& [seconds, shown] : films)
        EXPECT_EQ(filmRunningTime(seconds), shown) << seconds.stringValue().toStdString();

    const std::pair<std::optional<DynamicNumber>, std::optional<QString>> episodes[] = {
        {DynamicNumber::number(2712), "45m 12s"}, {DynamicNumber::number(3600), "1h"},
        {DynamicNumber::string("x"), "0s"},       {std::nullopt, std::nullopt},
    };
    for (const auto& [seconds, shown] : episodes)
        EXPECT_EQ(episodeRunningTime(seconds), shown);
    EXPECT_EQ(platform::text::abbreviatedDuration(-5400), "-1h 30m");
    EXPECT_EQ(platform::text::abbreviatedDuration(std::numeric_limits<qint64>::min()).left(1), "-");
}

TEST(XTCVodFactsTest, OnlyWebAddressesAreLinks)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://films.example/title/1", true}, {"http://films.example/1", true}, {"HTTPS://films.example/", true},
        {"javascript:alert(1)", false},          {"file:///etc/passwd", false},    {"not a url", false},
        {"ftp://films.example/1", false},         {"", false},
    };
    for (const auto& [link, shown] : cases)
        EXPECT_EQ(webLink(text(link)).has_value(), shown) << link;
    EXPECT_FALSE(webLink(std::optional<QString>()).has_value());
}
