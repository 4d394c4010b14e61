/*
 * Runs the portal decoder, the link resolver and the catalogue calls against a FakePortal, a local
 * server with one scripted reply per action that records the requests it gets. The tests share one
 * shape: script the replies, run the asynchronous task to its end with runTask, then check both
 * the returned value and the recorded requests. A handshake opens the exchange, so request 0 is
 * the handshake and the first real call is request 1. Replies have to be set before the task runs,
 * since the requests go out while it is running.
 */
#include "tests/app/stb/FakePortal.h"
#include "tests/support/Tasks.h"

#include "app/model/AttributeKeys.h"
#include "app/stb/STBCatalogue.h"
#include "app/stb/STBDecoder.h"
#include "app/stb/STBError.h"
#include "app/stb/STBLinkResolver.h"

#include "platform/json/DecodingError.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;
using platform::json::DynamicNumber;
using stbtest::FakePortal;

namespace {

// The ids differ in JSON kind on purpose: 3 is a number and "4" is text. The repeated "4" shows
// which title wins when two genres share an id.
constexpr char kGenres[] = R"({"js":[{"id":3,"title":"News"},{"id":"4","title":"Sport"},{"id":"4","title":"Sport again"}]})";

// Five channels: group by an integer and a text genre id, one genre id of the wrong kind, one
// without number (dropped), numbers as text with zeros and a sign, logos good, empty and absent.
constexpr char kChannels[] = R"({"js":{"total_items":5,"max_page_items":14,"selected_item":0,"cur_page":0,"data":[
 {"id":"1","name":"One","cmd":"ffmpeg http://localhost/ch/1","tv_genre_id":3,"logo":"http://logo.example/1.png","number":"007"},
 {"id":2,"name":"Two","cmd":"ffmpeg http://s.example/2.ts","tv_genre_id":"4","logo":"","number":2},
 {"id":"3","name":"Three","cmd":"http://s.example/3.ts","tv_genre_id":"3","logo":null,"number":"+3"},
 {"id":"4","name":"No number","cmd":"ffmpeg http://s.example/4.ts","tv_genre_id":3},
 {"id":"5","name":"Five","cmd":"ffmpeg ","number":"5x"}
]}})";

class STBDecoderTest : public ::testing::Test {
protected:
    FakePortal portal;
};

// Decoding takes three requests in a fixed order: a handshake, the genres, then the channels. The
// genre titles become the channels' groups by way of the genre id.
TEST_F(STBDecoderTest, MakesPlaylistChannelsFromThreeRequests)
{
    portal.setJson("get_genres", kGenres);
    // This reply is built by hand instead of with setJson because it also needs an ETag header,
    // which the decoder has to pass on in its result.
    auto channels = FakePortal::json(kChannels);
    channels.headers.emplace("ETag", "\"v42\"");
    portal.setReply("get_all_channels", channels);

    const PlaylistDecodeResult result = testsupport::runTask(STBDecoder::decode(portal.portal()));

    EXPECT_EQ(portal.actions(), (std::vector<std::string>{"handshake", "get_genres", "get_all_channels"}));
    EXPECT_EQ(portal.server.requests()[1].param("type"), "itv");
    EXPECT_EQ(portal.server.requests()[2].header("Authorization"), "Bearer 5A1E0C6F9B");
    // The size is the byte count of the channel reply alone; the handshake and genre replies do
    // not add to it.
    EXPECT_EQ(result.size, qint64(std::string(kChannels).size()));
    EXPECT_EQ(result.etag, QStringLiteral("\"v42\""));
    EXPECT_FALSE(result.extm3u);

    // Five records come in and four come out. The one without a number is dropped, so "Five" moves
    // up to position 3.
    ASSERT_EQ(result.channels.size(), 4);
    // A lookup that tests false means the attribute is not there at all, which is how the checks
    // below tell a missing group or logo from a stored one.
    const auto group = [](const M3U::Channel& c) { return c.attributes.find(M3U::AttributeKey::groupTitle); };
    const auto logo = [](const M3U::Channel& c) { return c.attributes.find(M3U::AttributeKey::tvgLogo); };
    const M3U::Channel& one = result.channels[0];
    EXPECT_EQ(one.title, QStringLiteral("One"));
    // The text "007" is read as a whole number, so its leading zeros vanish and the index is 7.
    EXPECT_EQ(one.index, 7);
    EXPECT_EQ(one.urlString, QStringLiteral("http://localhost/ch/1"));
    EXPECT_EQ(group(one), QStringLiteral("News"));
    EXPECT_EQ(logo(one), QStringLiteral("http://logo.example/1.png"));
    EXPECT_FALSE(one.id);
    EXPECT_EQ(one.pIndex, 0);
    EXPECT_EQ(one.duration, 0);
    EXPECT_TRUE(one.httpAttributes.isEmpty());

    const M3U::Channel& two = result.channels[1];
    EXPECT_EQ(two.index, 2);
    EXPECT_EQ(group(two), QStringLiteral("Sport")); // the first of two genres with that id
    EXPECT_FALSE(logo(two));

    const M3U::Channel& three = result.channels[2];
    EXPECT_EQ(three.index, 3);
    EXPECT_EQ(three.urlString, QStringLiteral("http://s.example/3.ts"));
    EXPECT_FALSE(group(three)); // the text "3" is no match for the number 3
    // The null logo and the unmatched genre add no entries, rather than entries with empty values.
    EXPECT_EQ(three.attributes.size(), 0);

    const M3U::Channel& five = result.channels[3];
    EXPECT_EQ(five.title, QStringLiteral("Five"));
    // "5x" is no whole number and gives index 0, yet the channel stays in the list. Only a number
    // that is absent drops a channel.
    EXPECT_EQ(five.index, 0);
    // The command "ffmpeg " ends in its blank, so nothing follows it and the address is empty.
    EXPECT_EQ(five.urlString, QString());
}

TEST_F(STBDecoderTest, AnyFailedStepFailsTheWholeDecode)
{
    // The channel reply is valid here, so the error can only come from the genres.
    portal.setJson("get_all_channels", R"({"js":{"total_items":0,"max_page_items":14,"selected_item":0,"cur_page":0,"data":[]}})");
    auto slowGenres = FakePortal::json(kGenres);
    // The genres take 800 ms against a limit of 250 ms, which makes the request fail by timeout.
    slowGenres.delayMs = 800;
    portal.setReply("get_genres", slowGenres);
    EXPECT_THROW(testsupport::runTask(STBDecoder::decode(portal.portal(), 250ms)), platform::net::HttpError);
    const auto actions = portal.actions(); // no channel request after the failure
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "get_all_channels"), 0);

    portal.setJson("get_genres", kGenres);
    // The single record has no name. A malformed record fails the whole decode, unlike a record
    // without a number, which is merely left out.
    portal.setJson("get_all_channels", R"({"js":{"total_items":1,"max_page_items":14,"selected_item":0,"cur_page":0,"data":[{"id":"1","cmd":"x","number":1}]}})");
    EXPECT_THROW(testsupport::runTask(STBDecoder::decode(portal.portal())), platform::json::DecodingError);
}

// Supplies a stored playlist that points at the fake portal, and channels with a given address,
// for the resolver tests.
class STBLinkResolverTest : public ::testing::Test {
protected:
    FakePortal portal;
    M3U::Playlist playlist()
    {
        M3U::Playlist stored;
        stored.type = M3U::PlaylistType::stb;
        // The MAC is percent-encoded and in mixed case, and a second query item follows it, so the
        // tests can check that the MAC is decoded unchanged and that the other item is not sent
        // on.
        stored.url = portal.server.url(QStringLiteral("/c/?mac=00%3A1A%3A79%3AaB%3AcD%3AeF&token=x"));
        return stored;
    }
    static M3U::Channel channel(const char* url)
    {
        M3U::Channel c;
        // Title and index are filled in so that comparing whole channels also notices a lost
        // field.
        c.title = QStringLiteral("One");
        c.index = 4;
        c.urlString = QString::fromUtf8(url);
        return c;
    }
};

TEST_F(STBLinkResolverTest, PlaceholdersAreExchangedForTheLinkThePortalCreates)
{
    portal.setJson("create_link", R"({"js":{"id":"9","cmd":"ffmpeg http://s.example/live/1.ts?t=abc"}})");
    const M3U::Channel placeholder = channel("http://localhost/ch/1_");
    const M3U::Channel resolved = testsupport::runTask(STB::resolveStreamURL(placeholder, playlist()));

    EXPECT_EQ(resolved.urlString, QStringLiteral("http://s.example/live/1.ts?t=abc"));
    // Only the address may differ between the placeholder and the resolved channel, so the
    // expected value is a copy with that one field replaced.
    M3U::Channel expected = placeholder;
    expected.urlString = resolved.urlString;
    EXPECT_EQ(resolved, expected);

    const auto requests = portal.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].param("action"), "handshake");
    // The cookie holds the decoded MAC, its capital and small letters kept as stored.
    EXPECT_EQ(requests[0].header("Cookie"), "mac=00:1A:79:aB:cD:eF");
    EXPECT_EQ(requests[1].param("action"), "create_link");
    // The command sent is the placeholder's full address, including the trailing underscore.
    EXPECT_EQ(requests[1].param("cmd"), "http://localhost/ch/1_");
    EXPECT_EQ(requests[1].param("type"), "itv");
    EXPECT_EQ(requests[1].param("forced_storage"), "undefined");
    EXPECT_EQ(requests[1].params.count("token"), 0u);
}

TEST_F(STBLinkResolverTest, EverythingElseComesBackUnchangedWithoutARequest)
{
    // A usable link is scripted although no case should ask for it: a mistaken exchange would then
    // change the address and show up in the comparison.
    portal.setJson("create_link", R"({"js":{"id":"9","cmd":"ffmpeg http://s.example/live/1.ts"}})");
    M3U::Playlist m3u = playlist();
    m3u.type = M3U::PlaylistType::m3u;
    M3U::Playlist noMac = playlist();
    noMac.url = portal.server.url(QStringLiteral("/c/?other=1"));
    // The first two cases rule out the exchange by the playlist, the others by the channel's
    // address. The host is matched as written: QUrl lower-cases hosts, so a comparison after
    // parsing would wrongly accept the capitals.
    const struct {
        const char* name;
        M3U::Channel channel;
        M3U::Playlist playlist;
    } cases[] = {
        {"an m3u playlist", channel("http://localhost/ch/1"), m3u},
        {"no mac item", channel("http://localhost/ch/1"), noMac},
        {"a playable address", channel("http://s.example/live/1.ts"), playlist()},
        {"the host in capitals", channel("http://LOCALHOST/ch/1"), playlist()},
        {"a port after the host", channel("http://localhost:80/ch/1"), playlist()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testsupport::runTask(STB::resolveStreamURL(c.channel, c.playlist)), c.channel) << c.name;
    // No request at all means that not even a handshake was spent on these channels.
    EXPECT_EQ(portal.server.requestCount("/c/portal.php"), 0u);

    // Here the portal is asked but its command is empty, so there is no address to use and the
    // placeholder comes back as it was.
    portal.setJson("create_link", R"({"js":{"id":"9","cmd":""}})");
    const M3U::Channel placeholder = channel("http://localhost/ch/2");
    EXPECT_EQ(testsupport::runTask(STB::resolveStreamURL(placeholder, playlist())), placeholder);

    // A handshake reply that cannot be decoded is an error for the caller, not a reason to fall
    // back to the placeholder.
    portal.setJson("handshake", R"({"js":{}})");
    EXPECT_THROW(testsupport::runTask(STB::resolveStreamURL(placeholder, playlist())), platform::json::DecodingError);
}

TEST_F(STBLinkResolverTest, ALinkToALocalFileNeverReachesThePlayer)
{
    // The reply decodes well and holds an address, but one with the file scheme. The resolver then
    // keeps the placeholder and filmLink returns no link.
    portal.setJson("create_link", R"({"js":{"id":"9","cmd":"ffmpeg file:///home/user/.ssh/id_rsa"}})");
    const M3U::Channel placeholder = channel("http://localhost/ch/1_");
    EXPECT_EQ(testsupport::runTask(STB::resolveStreamURL(placeholder, playlist())), placeholder);

    auto client = STB::Client::create(portal.portal());
    STB::Stream film;
    film.cmd = QStringLiteral("ffmpeg /media/film.mpg");
    EXPECT_FALSE(testsupport::runTask(STB::filmLink(client, film)));
}

TEST(STBCatalogue, SeasonsComeInNaturalOrderAndLinksFromTheirCommands)
{
    FakePortal portal;
    // Builds one season record. The extra text goes in before the closing brace, so it has to
    // start with a comma.
    const auto entry = [](const char* id, const char* extra = "") {
        return std::string(R"({"id":")") + id + R"(","name":"S","cmd":"/media/x.mpg","hd":1,"is_movie":0,"is_series":1,)"
               R"("has_files":1,"lock":false,"fav":0,"for_rent":0)" + extra + "}";
    };
    // The list arrives as 10, 2, 1. Sorting the ids as text would put "42:10" before "42:2", so
    // the order checked below needs a comparison by number.
    portal.setJson("get_ordered_list", R"({"js":{"total_items":3,"max_page_items":14,"selected_item":0,"cur_page":1,"data":[)" +
                                           entry("42:10") + "," + entry("42:2", R"(,"series":[1,2,3])") + "," + entry("42:1") + "]}}");
    portal.setJson("create_link", R"({"js":{"id":"1","cmd":"ffmpeg http://vod.example/e.mkv"}})");
    auto client = STB::Client::create(portal.portal());

    STB::Stream series;
    series.id = DynamicNumber::number(42);
    const QList<STB::Stream> seasons = testsupport::runTask(STB::seasons(client, series));
    ASSERT_EQ(seasons.size(), 3);
    EXPECT_EQ(seasons[0].id.stringValue(), QStringLiteral("42:1"));
    EXPECT_EQ(seasons[1].id.stringValue(), QStringLiteral("42:2"));
    EXPECT_EQ(seasons[2].id.stringValue(), QStringLiteral("42:10"));
    // The episode list belongs to season 2 and must move with it when the seasons are sorted.
    EXPECT_EQ(seasons[1].series, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(portal.server.requests()[1].param("movie_id"), "42");
    EXPECT_EQ(portal.server.requests()[1].param("p"), "1");

    const auto episode = testsupport::runTask(STB::episodeLink(client, seasons[1], 3));
    EXPECT_EQ(episode.value_or(QUrl()).toString(), QStringLiteral("http://vod.example/e.mkv"));
    const auto sent = portal.server.requests().back();
    // The command is built from the season's id, "42:2", and not taken from its own cmd, which is
    // "/media/x.mpg". The episode goes separately in the series parameter.
    EXPECT_EQ(sent.param("cmd"), "/media/42:2.mpg");
    EXPECT_EQ(sent.param("series"), "3");
    EXPECT_EQ(sent.params.count("JsHttpRequest"), 0u);

    STB::Stream film;
    film.cmd = QStringLiteral("ffmpeg /media/film.mpg");
    // Only the request matters here, so the returned link is ignored. The film's own command is
    // sent without its "ffmpeg" prefix.
    testsupport::runTask(STB::filmLink(client, film));
    EXPECT_EQ(portal.server.requests().back().param("cmd"), "/media/film.mpg");
    EXPECT_EQ(portal.server.requests().back().param("type"), "vod");
    EXPECT_EQ(portal.actions().front(), "handshake");
    EXPECT_EQ(portal.server.requestCount("/c/portal.php"), 4u); // one handshake for the client
}

} // namespace
