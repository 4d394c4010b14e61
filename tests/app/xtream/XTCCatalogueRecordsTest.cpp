/*
 * Checks how catalogue replies become categories, streams, films and series, and what is then
 * derived from these records. JSON literals go through decodeReply or decodeField, and errorKind
 * turns a failed decode into a comparable kind. Later tests fill records by hand and compare the
 * addresses and the playlist channel built from them with a credential. The series test also
 * writes an application setting, so it runs on the TempHomeTest fixture.
 */
#include "app/xtream/XTCCategory.h"
#include "app/xtream/XTCCredential.h"
#include "app/xtream/XTCLiveStream.h"
#include "app/xtream/XTCSerie.h"
#include "app/xtream/XTCVodStream.h"
#include "app/xtream/XTCKeys.h"
#include "platform/settings/AppDefaults.h"
#include "tests/app/xtream/JsonCases.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace xtreamtest;
using platform::json::DynamicDouble;
using platform::json::DynamicPath;

namespace {
// The password holds a slash, a plus and a space, characters that a path segment has to treat
// differently, so a missed encoding step shows in the expected addresses.
XTC::Credential account(const char* server = "http://portal.test:8080")
{
    return XTC::Credential::make(std::nullopt, QUrl(QString::fromLatin1(server)), "user", "pa/ss+w rd");
}
} // namespace

TEST(XTCCatalogueRecords, CategoryListsDecodeWholeOrNotAtAll)
{
    const auto list = decodeReply<QList<XTC::Category>>(
        R"([{"category_id":"1","category_name":"News","parent_id":0},{"category_id":"2","category_name":"Sport","parent_id":0}])");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1], (XTC::Category{"2", "Sport", 0}));
    // The first entry is valid and the second has text for parent_id. The whole decode must fail;
    // a list of one category would hide the loss.
    EXPECT_EQ(errorKind([] {
                  decodeReply<QList<XTC::Category>>(
                      R"([{"category_id":"1","category_name":"a","parent_id":0},{"category_id":"2","category_name":"b","parent_id":"none"}])");
              }),
              Kind::TypeMismatch);
}

TEST(XTCCatalogueRecords, LiveStreamsKeepOptionalFieldsAbsentAndRejectWrongKinds)
{
    // These four members are the least a live stream needs here; the last failing case below drops
    // stream_id and is refused.
    const auto minimal = decodeReply<XTC::LiveStream>(R"({"num":1,"name":"One","stream_type":"live","stream_id":42})");
    EXPECT_EQ(minimal.streamId, 42);
    EXPECT_FALSE(minimal.streamIcon);
    EXPECT_FALSE(minimal.epgChannelId);
    EXPECT_FALSE(minimal.categoryId);
    // Snake-case keys map to camel-case fields, as tv_archive to tvArchive. An explicit null for
    // custom_sid reads the same as a missing key.
    const auto full = decodeReply<XTC::LiveStream>(
        R"({"num":1,"name":"One","stream_type":"live","stream_id":42,"stream_icon":"http://i/x.png",)"
        R"("epg_channel_id":"one.uk","category_id":"5","tv_archive":1,"is_adult":0,"custom_sid":null})");
    EXPECT_EQ(full.streamIcon, QStringLiteral("http://i/x.png"));
    EXPECT_EQ(full.tvArchive, 1);
    EXPECT_FALSE(full.customSid);

    // Each text departs from the minimal one by a single member, so the error kind can be put down
    // to that member. Being optional excuses tv_archive from being absent, not from having the
    // wrong type.
    const char* failing[] = {
        R"({"num":1,"name":"One","stream_type":"live","stream_id":42,"tv_archive":"yes"})",
        R"({"num":1,"name":"One","stream_type":"live","stream_id":42,"is_adult":"no"})",
        R"({"num":1,"name":"One","stream_type":7,"stream_id":42})",
        R"({"num":1,"name":"One","stream_type":"live"})",
    };
    EXPECT_EQ(errorKind([&] { decodeReply<XTC::LiveStream>(failing[0]); }), Kind::TypeMismatch);
    EXPECT_EQ(errorKind([&] { decodeReply<XTC::LiveStream>(failing[1]); }), Kind::TypeMismatch); // words are no flag
    EXPECT_EQ(errorKind([&] { decodeReply<XTC::LiveStream>(failing[2]); }), Kind::TypeMismatch);
    EXPECT_EQ(errorKind([&] { decodeReply<XTC::LiveStream>(failing[3]); }), Kind::KeyNotFound);
}

TEST(XTCCatalogueRecords, StreamTypesReadExactRawValuesElseUnknown)
{
    const struct {
        const char* raw;
        XTC::StreamType type;
    } cases[] = {{"movie", XTC::StreamType::movie},         {"created_live", XTC::StreamType::channel},
                 {"radio_streams", XTC::StreamType::radio}, {"Movie", XTC::StreamType::unknown},
                 {"vod", XTC::StreamType::unknown},         {"", XTC::StreamType::unknown}};
    // The raw word is wrapped in quotes to form a JSON string, so "movie" is decoded from
    // {"v":"movie"}. Matching is case-sensitive, and an unfamiliar or empty word gives unknown
    // instead of an error.
    for (const auto& c : cases)
        EXPECT_EQ(decodeField<XTC::StreamType>(QByteArray("\"").append(c.raw).append('"').constData()), c.type) << c.raw;
}

TEST(XTCCatalogueRecords, StreamAddressesEncodeTheAccountAsPathSegments)
{
    XTC::LiveStream live;
    live.streamId = 42;
    live.streamType = XTC::StreamType::movie; // ignored for live addresses
    XTC::VodStream film;
    film.streamId = 42;
    film.containerExtension = QStringLiteral("mkv");
    XTC::VodStream bare = film;
    bare.containerExtension.reset();

    // Both spellings of the server must give the same address: a trailing slash may not produce a
    // double slash before the first segment.
    for (const char* server : {"http://portal.test:8080", "http://portal.test:8080/"}) {
        const auto credential = account(server);
        // The password pa/ss+w rd becomes pa%2Fss%2Bw%20rd. Left bare, its slash would split it
        // into two segments and shift the stream id.
        EXPECT_EQ(live.url(credential).toString(QUrl::FullyEncoded),
                  QStringLiteral("http://portal.test:8080/user/pa%2Fss%2Bw%20rd/42"));
        EXPECT_EQ(film.url(credential).toString(QUrl::FullyEncoded),
                  QStringLiteral("http://portal.test:8080/movie/user/pa%2Fss%2Bw%20rd/42.mkv"));
        // Without a container extension the dot goes too, so the address ends in 42 and not in
        // "42.".
        EXPECT_EQ(bare.url(credential).toString(QUrl::FullyEncoded),
                  QStringLiteral("http://portal.test:8080/movie/user/pa%2Fss%2Bw%20rd/42"));
    }
}

TEST(XTCCatalogueRecords, FilmsDifferByTheFormOfTheirRating)
{
    // %1 takes the rating as raw JSON: 7.5 gives a number, and the same digits in quotes give a
    // string.
    const char* base = R"({"num":1,"name":"F","stream_type":"movie","stream_id":42,"rating":%1,"rating_5based":3.5})";
    const auto asNumber = decodeReply<XTC::VodStream>(QString::fromLatin1(base).arg("7.5").toUtf8());
    const auto asText = decodeReply<XTC::VodStream>(QString::fromLatin1(base).arg("\"7.5\"").toUtf8());
    EXPECT_EQ(asNumber.rating5Based, DynamicDouble::number(3.5));
    // DynamicDouble remembers which form it was read from, so the two films differ although both
    // ratings have the value 7.5. Code that compares films after a reload has to expect this when
    // a portal changes the form.
    EXPECT_NE(asNumber, asText);
    EXPECT_EQ(asNumber.rating->doubleValue(), asText.rating->doubleValue());
    EXPECT_EQ(asNumber, decodeReply<XTC::VodStream>(QString::fromLatin1(base).arg("7.5").toUtf8()));
    // Equal films must hash equally or they would be lost in hashed containers. The second film is
    // decoded afresh, so the hash has to come from the content.
    EXPECT_EQ(qHash(asNumber), qHash(decodeReply<XTC::VodStream>(QString::fromLatin1(base).arg("7.5").toUtf8())));
}

using XTCSeriesEntries = testsupport::TempHomeTest;

TEST_F(XTCSeriesEntries, DecodeAndGiveTrailerAddressesFromTheSetting)
{
    const auto minimal = decodeReply<XTC::Serie>(R"({"num":1,"name":"S","series_id":9})");
    EXPECT_FALSE(minimal.cover);
    EXPECT_FALSE(minimal.trailerURL());

    const auto full = decodeReply<XTC::Serie>(
        R"({"num":1,"name":"S","series_id":9,"rating_5based":"4","backdrop_path":"b.jpg","youtube_trailer":"abc",)"
        R"("releaseDate":"2020"})");
    // The rating keeps its text form here and must equal string("4"), not number(4).
    EXPECT_EQ(full.rating5Based, DynamicDouble::string("4"));
    EXPECT_EQ(full.backdropPath, DynamicPath::string("b.jpg"));
    EXPECT_EQ(full.releaseDate, QStringLiteral("2020")); // the field name itself matches too
    EXPECT_EQ(full.trailerURL()->toString(QUrl::FullyEncoded), QStringLiteral("https://www.youtube.com/watch?v=abc"));

    XTC::Serie odd = minimal;
    // The trailer id is escaped as a query value: an unescaped & would end the v item after "a".
    odd.youtubeTrailer = QStringLiteral("a&b c");
    EXPECT_EQ(odd.trailerURL()->toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.youtube.com/watch?v=a%26b%20c"));
    // A null QString put into the optional still counts as a value, so an address with an empty id
    // results. In `minimal` the optional has no value, and there is no address.
    odd.youtubeTrailer = QString();
    EXPECT_EQ(odd.trailerURL()->toString(QUrl::FullyEncoded), QStringLiteral("https://www.youtube.com/watch?v="));

    // The prefix is looked up on each call: `full` gave the default address above and gives the
    // new one now, without being decoded again. The id is appended straight to the prefix, so the
    // prefix must end where the id begins.
    platform::settings::AppDefaults<QString>::setValueForKey(QStringLiteral("https://video.test/w/"),
                                                             XTC::SettingsKey::trailerAddressPrefix);
    EXPECT_EQ(full.trailerURL()->toString(QUrl::FullyEncoded), QStringLiteral("https://video.test/w/abc"));

    EXPECT_EQ(errorKind([] { decodeReply<QList<XTC::Serie>>(R"([{"num":1,"name":"S","series_id":"nine"}])"); }),
              Kind::TypeMismatch);
    // The flexible path type takes a string, as above, but still refuses a number.
    EXPECT_EQ(errorKind([] { decodeReply<XTC::Serie>(R"({"num":1,"name":"S","series_id":9,"backdrop_path":3})"); }),
              Kind::TypeMismatch);
}

TEST(XTCCatalogueRecords, ChannelOfALiveStream)
{
    const auto credential = account();
    // Two entries share the id "5" to show that the earlier one wins, and ids are text, so "05" is
    // a separate id.
    const QList<XTC::Category> categories{{"5", "News", 0}, {"5", "Later duplicate", 0}, {"05", "Padded", 0}};

    XTC::LiveStream stream;
    stream.streamId = 42;
    stream.num = 7;
    stream.name = QStringLiteral("One HD");
    stream.epgChannelId = QString();
    stream.streamIcon = QStringLiteral("http://logo.test/a b.png");
    stream.categoryId = QStringLiteral("5");
    const M3U::Channel channel = stream.channel(credential, categories);
    EXPECT_FALSE(channel.id);
    EXPECT_EQ(channel.index, 7);
    EXPECT_EQ(channel.title, QStringLiteral("One HD"));
    EXPECT_EQ(channel.duration, 0);
    // The channel stores the address in its fully encoded form, so the text can be compared
    // directly with what url() gives.
    EXPECT_EQ(channel.urlString, stream.url(credential).toString(QUrl::FullyEncoded));
    EXPECT_EQ(channel.attributes.find(u"tvg-id"), QString());               // empty counts as present
    EXPECT_EQ(channel.attributes.find(u"tvg-logo"), QStringLiteral("http://logo.test/a%20b.png"));
    EXPECT_EQ(channel.attributes.find(u"group-title"), QStringLiteral("News")); // the first category of the id
    EXPECT_FALSE(channel.group);
    EXPECT_TRUE(channel.httpAttributes.isEmpty());
    EXPECT_EQ(channel.pIndex, 0);

    // Here no attribute is written at all. A missing guide id, an empty icon and a category id
    // without a match are each left out; "50" must not match "5" by its first digit. Note the
    // contrast with the empty guide id above, which is kept.
    XTC::LiveStream bare = stream;
    bare.epgChannelId.reset();
    bare.streamIcon = QString();
    bare.categoryId = QStringLiteral("50");
    const M3U::Channel plain = bare.channel(credential, categories);
    EXPECT_TRUE(plain.attributes.isEmpty());
}
