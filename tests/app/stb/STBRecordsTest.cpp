/*
 * Checks how portal records are read from JSON, what is derived from them and how they are written
 * back. Replies are wrapped in a "js" object, as decodeReply expects, and a record's toJsonObject
 * output is wrapped the same way to read it again. The recurring rule is that whole numbers and
 * flags may come as text or as JSON numbers, while a missing required field or a value of the
 * wrong kind throws DecodingError. Stream's derived texts, the portal account's way through a
 * playlist URL and the fixed error messages need no server.
 */
#include "app/model/M3UPlaylist.h"
#include "app/stb/STBChannel.h"
#include "app/stb/STBError.h"
#include "app/stb/STBGenre.h"
#include "app/stb/STBPortal.h"
#include "app/stb/STBReplyDecoding.h"
#include "app/stb/STBStream.h"
#include "app/stb/STBType.h"

#include "platform/json/DecodingError.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cmath>

using platform::json::DecodingError;
using platform::json::DynamicNumber;

namespace {

// The flags a stream record cannot do without, part numbers and part a boolean, to show that both
// forms are accepted.
constexpr char kRequiredFlags[] = R"("hd":1,"is_movie":1,"is_series":0,"has_files":1,"lock":0,"fav":false,"for_rent":0)";

// Decodes one stream from the required fields plus those passed in. The comma is added only when
// there is something to append, because a trailing comma would not be valid JSON.
STB::Stream stream(const std::string& fields)
{
    const std::string body = R"({"js":{"id":"123:2","name":"N","cmd":"ffmpeg http://v.example/1.mkv",)" +
                             std::string(kRequiredFlags) + (fields.empty() ? "" : "," + fields) + "}}";
    return STB::decodeReply<STB::Stream>(QByteArray::fromStdString(body));
}

TEST(STBStream, DecodesSnakeCaseKeysAndFailsOnWrongTypes)
{
    // The two genre keys are spelled differently, one with an underscore before its digit and one
    // without, and both must reach their fields. A null year reads the same as an absent one.
    const STB::Stream decoded = stream(R"("genre_id_1":"7","genre_id2":8,"datum_protocol":"http","year":null,"series":[1,2])");
    EXPECT_EQ(decoded.genreId1, DynamicNumber::string(QStringLiteral("7")));
    EXPECT_EQ(decoded.genreId2, DynamicNumber::number(8));
    EXPECT_EQ(decoded.datumProtocol, QStringLiteral("http"));
    EXPECT_FALSE(decoded.year);
    EXPECT_FALSE(decoded.description);
    EXPECT_TRUE(decoded.hd.boolValue());
    EXPECT_EQ(stream(R"("year":"2020")").year, QStringLiteral("2020"));

    // The year is strictly text, so the number 2020 fails although "2020" is accepted. Text is
    // accepted as a cost only when it reads as a number.
    for (const char* bad : {R"("year":2020)", R"("series":["one"])", R"("cost":"five")"})
        EXPECT_THROW(stream(bad), DecodingError) << bad;
    // Only the hd flag is given here; the missing flags make the whole record fail.
    EXPECT_THROW(STB::decodeReply<STB::Stream>(R"({"js":{"id":"1","name":"N","cmd":"c","hd":1}})"), DecodingError);

    // Whole numbers and flags in their other JSON form read as the same values.
    const STB::Stream numbers = stream(R"("censored":1,"cost":5,"series":[1,2],"category_id":"3")");
    const STB::Stream texts = stream(R"("censored":"1","cost":"5","series":["1","2"],"category_id":3)");
    EXPECT_EQ(texts.censored, numbers.censored);
    EXPECT_EQ(texts.cost, numbers.cost);
    EXPECT_EQ(texts.series, numbers.series);
    // These are compared by number because a DynamicNumber remembers whether it came as text or as
    // a number, and the two forms are not equal.
    EXPECT_EQ(texts.categoryId->intValue(), numbers.categoryId->intValue());
    const STB::Stream textFlags = STB::decodeReply<STB::Stream>(
        R"({"js":{"id":"1","name":"N","cmd":"c","hd":"1","is_movie":"1","is_series":"0","has_files":"1","lock":"0","fav":false,"for_rent":"0"}})");
    EXPECT_EQ(textFlags.isSeries, numbers.isSeries);
    EXPECT_EQ(textFlags.hd, numbers.hd);
    EXPECT_EQ(textFlags.isMovie, numbers.isMovie);

    // Encoding writes field names and lenient values in their text form; reading it back keeps the values.
    const STB::Stream textual = stream(R"("rating":7.5,"time":95,"series":[1,2],"cost":3,"description":"d")");
    const QJsonObject encoded = textual.toJsonObject();
    EXPECT_TRUE(encoded.contains(QStringLiteral("isMovie")));
    EXPECT_FALSE(encoded.contains(QStringLiteral("year")));
    // The output uses field names such as isMovie where portals send is_movie, so the reader has
    // to accept both spellings for this round trip to work.
    const STB::Stream back = STB::decodeReply<STB::Stream>(QJsonDocument(QJsonObject{{"js", encoded}}).toJson());
    EXPECT_EQ(back.rating->stringValue(), QStringLiteral("7.5"));
    EXPECT_EQ(back.time->intValue(), 95);
    EXPECT_EQ(back.series, textual.series);
    EXPECT_EQ(back.cost, 3);
    EXPECT_EQ(back.description, textual.description);
    EXPECT_EQ(back.isMovie.boolValue(), true);
}

// The rating is halved: 8.4 becomes 4.2. The first rating field present decides alone, so an empty
// rating_imdb gives 0 and "nan" gives none, even with a rating of 8 beside it. The fallback of -1
// keeps a missing rating apart from a real 0.
TEST(STBStream, DerivedTexts)
{
    const auto rating = [](const char* fields) { return stream(fields).bestRating(); };
    EXPECT_DOUBLE_EQ(rating(R"("rating_imdb":8.4,"rating_kinopoisk":7.0,"rating":6.0)").value_or(-1), 4.2);
    EXPECT_DOUBLE_EQ(rating(R"("rating":"7.5")").value_or(-1), 3.75);
    EXPECT_DOUBLE_EQ(rating(R"("rating_imdb":"","rating":8)").value_or(-1), 0);
    EXPECT_FALSE(rating(""));
    EXPECT_FALSE(rating(R"("rating_imdb":"nan","rating":8)"));
    EXPECT_FALSE(rating(R"("rating_kinopoisk":"inf")"));

    // A season is shown only when the id has exactly one colon with a whole number after it.
    // "123:+3" gives season 3, while "1:2:3" and "123:x" leave just the episode. Numbers are
    // padded to two digits, and longer ones such as 100 are not cut.
    const struct {
        const char* id;
        qint64 episode;
        const char* label;
    } labels[] = {{"123:2", 5, "S02E05"}, {"123", 5, "EP05"},       {"123:", 5, "EP05"},        {"1:2:3", 5, "EP05"},
                  {"123:+3", 5, "S03E05"}, {"123:x", 5, "EP05"},     {"12:12", 100, "S12E100"}, {"9:-1", 2, "S-1E02"}};
    for (const auto& c : labels) {
        STB::Stream entry;
        entry.id = DynamicNumber::string(QString::fromUtf8(c.id));
        EXPECT_EQ(entry.episodeLabel(c.episode), QString::fromUtf8(c.label)) << c.id;
    }
    // An id that came as a number has no colon part, so it has no season.
    STB::Stream numeric;
    numeric.id = DynamicNumber::number(123);
    EXPECT_FALSE(numeric.seasonNumber());

    const struct {
        const char* cmd;
        const char* part;
    } commands[] = {{"ffmpeg http://v/1", "http://v/1"}, {"http://v/1", "http://v/1"}, {"ffmpeg ", ""}};
    for (const auto& c : commands) {
        STB::Stream entry;
        entry.cmd = QString::fromUtf8(c.cmd);
        EXPECT_EQ(entry.cmdURLString(), QString::fromUtf8(c.part)) << c.cmd;
    }

    // Genres are split at a comma followed by a blank, and empty pieces are dropped. "Drama,Crime"
    // has no such separator and stays one genre.
    EXPECT_EQ(stream(R"("genres_str":"Drama, , Crime")").genres(), (QStringList{"Drama", "Crime"}));
    EXPECT_EQ(stream(R"("genres_str":"Drama,Crime")").genres(), (QStringList{"Drama,Crime"}));
    EXPECT_TRUE(stream("").genres().isEmpty());

    using Credit = STB::Stream::Credit;
    EXPECT_EQ(stream(R"("director":"A, B","actors":"C")").credits(),
              (QList<Credit>{{"Director", "A"}, {"Director", "B"}, {"Actor", "C"}}));
    // Unlike genres, an empty director text is not dropped: it gives one credit with an empty
    // name.
    EXPECT_EQ(stream(R"("director":"")").credits(), (QList<Credit>{{"Director", ""}}));

    // The time is in minutes: 95 is 1h 35m, and 1500 is 25 hours, shown as 1d 1h. A part that is
    // zero is left out, so 120 is just 2h. Values below 2, text that is no number and absurdly
    // large values give no text.
    const struct {
        const char* time;
        const char* text; // nullptr: none
    } durations[] = {{R"("time":0)", nullptr},      {R"("time":1)", nullptr},  {R"("time":2)", "2m"},
                     {R"("time":"95")", "1h 35m"}, {R"("time":"9x")", nullptr}, {R"("time":1500)", "1d 1h"},
                     {R"("time":95)", "1h 35m"},   {R"("time":120)", "2h"},   {R"("time":"-5")", nullptr},
                     {R"("time":999999999999999999)", nullptr}, {"", nullptr}};
    for (const auto& c : durations) {
        const auto text = stream(c.time).durationText();
        if (c.text)
            EXPECT_EQ(text.value_or(QString()), QString::fromUtf8(c.text)) << c.time;
        else
            EXPECT_FALSE(text) << c.time;
    }
}

TEST(STBChannelRecords, OptionalFieldsLenientIdsAndStrictGenres)
{
    using Channels = QList<STB::Channel>;
    // The first record leaves the optional fields out and the second sets them to null; both must
    // decode.
    const Channels channels = STB::decodeReply<Channels>(
        R"({"js":[{"id":"5","name":"A","cmd":"c"},{"id":5,"name":"A","cmd":"c","tv_genre_id":null,"logo":null,"number":null}]})");
    ASSERT_EQ(channels.size(), 2);
    EXPECT_FALSE(channels[0].tvGenreId || channels[0].logo || channels[0].number);
    EXPECT_NE(channels[0], channels[1]); // a text id and a number id differ
    EXPECT_FALSE(channels[1].channel(QList<STB::Genre>{})); // no number: not in the playlist
    EXPECT_THROW(STB::decodeReply<Channels>(R"({"js":[{"id":"5","name":"A","cmd":"c","number":true}]})"), DecodingError);
    EXPECT_THROW(STB::decodeReply<Channels>(R"({"js":[{"id":"5","cmd":"c"}]})"), DecodingError);

    const QJsonObject encoded = channels[0].toJsonObject();
    EXPECT_FALSE(encoded.contains(QStringLiteral("logo")));
    // A field appears in the output once it has a value, under its field name and not the portal's
    // tv_genre_id.
    STB::Channel withGenre = channels[0];
    withGenre.tvGenreId = DynamicNumber::number(3);
    EXPECT_TRUE(withGenre.toJsonObject().contains(QStringLiteral("tvGenreId")));

    using Genres = QList<STB::Genre>;
    const Genres genres = STB::decodeReply<Genres>(R"({"js":[{"id":1,"title":"T","active_sub":true,"censored":0,"number":4}]})");
    EXPECT_EQ(genres[0].activeSub, true);
    EXPECT_EQ(genres[0].number, 4);
    EXPECT_THROW(STB::decodeReply<Genres>(R"({"js":[{"id":1,"title":"T","censored":"no"}]})"), DecodingError);
    // Whole numbers and flags in their other JSON form read as the same values.
    const Genres textual = STB::decodeReply<Genres>(R"({"js":[{"id":"1","title":"T","active_sub":true,"censored":"0","number":"4"}]})");
    EXPECT_EQ(textual[0].censored, genres[0].censored);
    EXPECT_EQ(textual[0].number, genres[0].number);
    // A single genre object in place of the list is refused, not treated as a list of one.
    EXPECT_THROW(STB::decodeReply<Genres>(R"({"js":{"id":1,"title":"T"}})"), DecodingError);
}

// A missing or empty title falls back to the host without its port, or to the whole address when
// there is no host. A title of one blank counts as given and is kept.
TEST(STBPortalAccount, TitleRulePlaylistRoundTripAndTypes)
{
    EXPECT_EQ(STB::Portal(QUrl("http://p.example:88/c/"), "m").title, QStringLiteral("p.example"));
    EXPECT_EQ(STB::Portal(QUrl("http://p.example/c/"), "m", QString()).title, QStringLiteral("p.example"));
    EXPECT_EQ(STB::Portal(QUrl("http://p.example/c/"), "m", QStringLiteral(" ")).title, QStringLiteral(" "));
    EXPECT_EQ(STB::Portal(QUrl("file:///tmp/x"), "m").title, QStringLiteral("file:///tmp/x"));

    const auto fromUrl = [](const char* url, M3U::PlaylistType type = M3U::PlaylistType::stb) {
        M3U::Playlist playlist;
        playlist.type = type;
        playlist.url = QUrl(QString::fromUtf8(url));
        playlist.title = QStringLiteral("Mine");
        return STB::Portal::fromPlaylist(playlist);
    };
    // The portal's address is the playlist's URL without its query and fragment; the MAC is the
    // decoded mac item.
    const auto portal = fromUrl("http://p.example/c/?mac=00%3A1A&x=1#frag");
    ASSERT_TRUE(portal);
    EXPECT_EQ(portal->addressURL, QUrl("http://p.example/c/"));
    EXPECT_EQ(portal->mac, QStringLiteral("00:1A"));
    EXPECT_EQ(portal->title, QStringLiteral("Mine"));
    EXPECT_EQ(fromUrl("http://p.example/c/?mac=first&mac=second")->mac, QStringLiteral("first"));
    // An item with an equals sign and no value is an empty MAC and still makes a portal. Without
    // the equals sign, no portal comes back.
    EXPECT_EQ(fromUrl("http://p.example/c/?mac=")->mac, QString());
    EXPECT_FALSE(fromUrl("http://p.example/c/?mac"));
    EXPECT_FALSE(fromUrl("http://p.example/c/"));
    EXPECT_FALSE(fromUrl("http://p.example/c/?mac=1", M3U::PlaylistType::xtc));

    // The one encoder builds the stored URL, so awkward MACs come back as entered.
    for (const char* mac : {"00:1A:79:aB:cD:eF", "a+b&c d", "mäc/#?"}) {
        // The characters in these MACs have a meaning of their own in a URL, such as a plus or an
        // ampersand, or lie outside ASCII. They survive only if writing and reading agree on the
        // escapes.
        M3U::Playlist playlist;
        playlist.type = M3U::PlaylistType::stb;
        playlist.url = STB::Portal(QUrl("http://p.example/c/"), QString::fromUtf8(mac)).playlistURL();
        const auto back = STB::Portal::fromPlaylist(playlist);
        ASSERT_TRUE(back) << mac;
        EXPECT_EQ(back->mac, QString::fromUtf8(mac));
        EXPECT_EQ(back->addressURL, QUrl("http://p.example/c/"));
    }

    // Without an address there is no portal; without a title the host takes its place.
    EXPECT_FALSE(STB::Portal::fromSubscription(std::nullopt, QStringLiteral("m"), std::nullopt));
    EXPECT_EQ(STB::Portal::fromSubscription(QUrl("http://p.example/"), QStringLiteral("m"), std::nullopt)->title,
              QStringLiteral("p.example"));

    const STB::Portal original(QUrl("http://p.example/c/"), "00:1A", QStringLiteral("T"), 3);
    const QByteArray json = QJsonDocument(QJsonObject{{"js", original.toJsonObject()}}).toJson();
    EXPECT_EQ(STB::decodeReply<STB::Portal>(json), original);
    // Address, MAC and title alone are not enough for a stored portal, so this one does not
    // decode.
    EXPECT_THROW(STB::decodeReply<STB::Portal>(R"({"js":{"addressURL":"http://p/","mac":"m","title":"t"}})"), DecodingError);

    // Type names match exactly, with no tolerance for capitals, and an empty text is no type.
    EXPECT_EQ(stbTypeFromRawValue(QStringLiteral("vod")), STBType::vod);
    for (const char* text : {"VOD", "Itv", ""})
        EXPECT_FALSE(stbTypeFromRawValue(QString::fromUtf8(text))) << text;
}

} // namespace

namespace {

// Each kind has one fixed text that does not depend on where the error arose.
TEST(STBErrors, FixedMessages)
{
    const struct {
        STBError::Kind kind;
        const char* message;
    } cases[] = {{STBError::Kind::invalidServer, "Invalid server"},
                 {STBError::Kind::invalidSession, "Invalid session"},
                 {STBError::Kind::brokenEndpoint, "Broken Endpoint"},
                 {STBError::Kind::invalidMac, "Invalid MAC address"}};
    for (const auto& c : cases)
        EXPECT_EQ(STBError(c.kind).message(), QString::fromUtf8(c.message));
}

} // namespace
