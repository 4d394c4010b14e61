/*
 * Checks the portal client on two levels. The first tests only build requests, without a server,
 * and compare URL, query items, headers and time-out. The later ones run the client against a fake
 * portal on loopback, which answers by action and records what it receives, so a test can set a
 * reply, run a call and then read back the requests sent. Their common thread is the session: the
 * first call needs a handshake, whose token becomes the bearer of later requests, and a failed
 * handshake must leave no session behind.
 */
#include "tests/app/stb/FakePortal.h"
#include "tests/support/Tasks.h"

#include "app/stb/STBClient.h"
#include "app/stb/STBError.h"
#include "app/stb/STBGenre.h"
#include "app/stb/STBLink.h"
#include "app/stb/STBProfile.h"
#include "app/stb/STBStream.h"

#include "platform/json/DecodingError.h"
#include "platform/net/QueryEncoder.h"
#include "platform/net/RequestDeadline.h"
#include "platform/settings/AppDefaults.h"

#include "tests/support/TempHome.h"
#include "tests/support/Thrown.h"

#include <gtest/gtest.h>

#include <map>

using namespace std::chrono_literals;
using platform::json::DecodingError;
using platform::json::DynamicNumber;
using stbtest::FakePortal;

namespace {

// Comparing whole maps makes the order of the items irrelevant, while an extra or missing item
// still fails. For a name sent twice, emplace keeps the first value, so repetition goes unnoticed
// here.
std::map<QString, QString> queryOf(const QUrl& url)
{
    std::map<QString, QString> items;
    for (const auto& [name, value] : platform::net::QueryEncoder::queryItems(url))
        items.emplace(name, value);
    return items;
}

// Nothing listens at the addresses given here; the tests using this client stop at urlRequest and
// send nothing.
std::shared_ptr<STB::Client> clientFor(const char* address, const char* mac = stbtest::kMac)
{
    return STB::Client::create(STB::Portal(QUrl(QString::fromUtf8(address)), QString::fromUtf8(mac)));
}

TEST(STBRequestBuilding, AddressesGetOnePortalScriptAndLoseTheirQuery)
{
    const struct {
        const char* address;
        const char* url;
    } cases[] = {
        {"http://portal.example/c/", "http://portal.example/c/portal.php"},
        {"http://portal.example/c", "http://portal.example/c/portal.php"},
        {"http://portal.example", "http://portal.example/portal.php"},
        {"http://portal.example:8080/stalker_portal/c/?mac=1&x=2", "http://portal.example:8080/stalker_portal/c/portal.php"},
    };
    // The handshake adds query items of its own, so the query is cut off before the address is
    // compared. That the subscriber's query is gone is checked separately through "x": the last
    // case keeps port 8080 and its path but loses "?mac=1&x=2".
    for (const auto& c : cases) {
        const auto request = clientFor(c.address)->urlRequest(STB::Handshake{});
        EXPECT_EQ(request.url.adjusted(QUrl::RemoveQuery).toString(), QString::fromUtf8(c.url)) << c.address;
        EXPECT_EQ(queryOf(request.url).count(QStringLiteral("x")), 0u) << c.address;
    }
    EXPECT_THROW(clientFor("")->urlRequest(STB::Handshake{}), STBError);
    EXPECT_THROW(clientFor("portal without scheme")->urlRequest(STB::Handshake{}), STBError);
}

TEST(STBRequestBuilding, HeadersCarryTheMacUnencodedAndTheBearerOnlyWithASession)
{
    // A header set twice would show only its last value here. Absence must be tested with count,
    // since operator[] on the map adds an empty entry for a missing name.
    const auto headers = [](const platform::net::HttpRequest& request) {
        std::map<QByteArray, QByteArray> map;
        for (const auto& [name, value] : request.headers)
            map[name] = value;
        return map;
    };
    auto plain = headers(clientFor("http://p.example/c/")->urlRequest(STB::Handshake{}));
    EXPECT_EQ(plain["Cookie"], QByteArray("mac=00:1A:79:aB:cD:eF"));
    EXPECT_EQ(plain["User-Agent"], QByteArray("Mozilla/5.0 (QtEmbedded; U; Linux; C)"));
    EXPECT_EQ(plain.count("Authorization"), 0u);

    // An empty MAC is no error: the cookie is still sent, with nothing after the equals sign.
    EXPECT_EQ(headers(clientFor("http://p.example/c/", "")->urlRequest(STB::Handshake{}))["Cookie"], QByteArray("mac="));

    auto bearer = headers(clientFor("http://p.example/c/")->urlRequest(STB::GetProfile{}, STB::Session{"Bearer abc"}));
    EXPECT_EQ(bearer["Authorization"], QByteArray("Bearer abc"));
    EXPECT_EQ(clientFor("http://p.example/c/")->urlRequest(STB::Handshake{}).timeout, 60s);
}

TEST(STBRequestBuilding, ControlCharactersNeverReachAHeader)
{
    // Carriage return with line feed, a lone line feed, tab and DEL: the check covers control
    // characters in general, not just line breaks, which would end the header and begin another.
    for (const char* mac : {"00:1A\r\nX-Evil: 1", "00:1A\n", "00\t1A", "00\x7f"}) {
        EXPECT_FALSE(STB::Portal::isValidMac(QString::fromUtf8(mac)));
        try {
            // The error kind matters, so the exception is caught by hand; ADD_FAILURE then covers
            // the case where nothing is thrown.
            clientFor("http://p.example/c/", mac)->urlRequest(STB::Handshake{});
            ADD_FAILURE() << "accepted a MAC with a control character";
        } catch (const STBError& error) {
            EXPECT_EQ(error.kind(), STBError::Kind::invalidMac);
        }
    }
    EXPECT_TRUE(STB::Portal::isValidMac(QStringLiteral("00:1a:79:AB:CD:EF")));
    // The bearer is checked like the MAC: a session holding a line break is refused while the
    // request is built, before anything is sent.
    EXPECT_THROW(clientFor("http://p.example/c/")->urlRequest(STB::GetProfile{}, STB::Session{"Bearer a\r\nb"}), STBError);
}

TEST(STBRequestBuilding, EachRequestSendsItsItemsAndAction)
{
    using Items = std::map<QString, QString>;
    // The generic lambda accepts any request type. The items come back decoded, so the
    // expectations below are written as plain text.
    const auto items = [](const auto& request) { return queryOf(clientFor("http://p.example/c/")->urlRequest(request).url); };
    EXPECT_EQ(items(STB::Handshake{}),
              (Items{{"JsHttpRequest", "1-xml"}, {"type", "stb"}, {"action", "handshake"}}));
    EXPECT_EQ(items(STB::GetOrderedList<STB::Stream>(STBType::vod, QStringLiteral("12"), 3)),
              (Items{{"JsHttpRequest", "1-xml"}, {"type", "vod"}, {"sortedby", "number"}, {"force_ch_link_check", ""},
                     {"fav", "0"}, {"hd", "0"}, {"p", "3"}, {"genre", "12"}, {"action", "get_ordered_list"}}));
    // The command contains a space, a plus and an ampersand. It must come back as one item: an
    // unescaped "&" would split it in two, and a bare "+" may be read as a space.
    EXPECT_EQ(items(STB::CreateLink(STBType::itv, QStringLiteral("ffmpeg http://localhost/ch/1 +x&y"))),
              (Items{{"JsHttpRequest", "1-xml"}, {"forced_storage", "undefined"}, {"disable_ad", "0"}, {"download", "0"},
                     {"type", "itv"}, {"cmd", "ffmpeg http://localhost/ch/1 +x&y"}, {"action", "create_link"}}));
    EXPECT_EQ(items(STB::Series::GetOrderedList(QStringLiteral("42"), 1)),
              (Items{{"JsHttpRequest", "1-xml"}, {"type", "series"}, {"movie_id", "42"}, {"p", "1"}, {"action", "get_ordered_list"}}));
    // An episode link is asked for as type "vod", not "series". The id "42:2" is turned into the
    // command "/media/42:2.mpg", the episode number 3 travels as "series", and JsHttpRequest is
    // left out.
    EXPECT_EQ(items(STB::Series::CreateLink(QStringLiteral("42:2"), 3)),
              (Items{{"series", "3"}, {"type", "vod"}, {"cmd", "/media/42:2.mpg"}, {"action", "create_link"}}));
    EXPECT_EQ(items(STB::Itv::GetAllChannels{}),
              (Items{{"JsHttpRequest", "1-xml"}, {"type", "itv"}, {"action", "get_all_channels"}}));

    // Only the exact lower-case "vod" and "series" choose get_categories. Everything else,
    // including "VOD" and the empty type, falls back to get_genres.
    const struct {
        const char* type;
        const char* action;
    } genreActions[] = {{"vod", "get_categories"}, {"series", "get_categories"}, {"itv", "get_genres"},
                        {"stb", "get_genres"},     {"VOD", "get_genres"},        {"", "get_genres"}};
    for (const auto& c : genreActions) {
        STB::GetGenres request;
        request.type = QString::fromUtf8(c.type);
        EXPECT_EQ(request.action(), QString::fromUtf8(c.action)) << c.type;
    }
}

// Each test gets a new portal and a new client, and so starts without a session. The portal must
// stay declared above the client, because members are initialised in that order and the client's
// initialiser asks the portal for its address.
class STBClientTest : public ::testing::Test {
protected:
    FakePortal portal;
    std::shared_ptr<STB::Client> client = STB::Client::create(portal.portal());
    // The two entries differ on purpose: one id is text and the other a number, and the second
    // entry has only id and title, which shows that the remaining keys may be absent.
    static constexpr char kGenres[] =
        R"({"js":[{"id":"1","title":"News","alias":"news","active_sub":true,"censored":0,"number":1},{"id":2,"title":"Sport"}]})";
};

TEST_F(STBClientTest, HandshakeFirstThenOneRequestPerCallWithTheBearer)
{
    portal.setJson("get_genres", kGenres);
    const auto genres = testsupport::runTask(client->genres(STBType::itv));
    ASSERT_EQ(genres.size(), 2);
    // An id keeps the form it had in the reply, so text "1" and number 2 compare as different
    // kinds of value.
    EXPECT_EQ(genres[0].id, DynamicNumber::string(QStringLiteral("1")));
    EXPECT_EQ(genres[0].activeSub, true);
    EXPECT_EQ(genres[1].id, DynamicNumber::number(2));
    EXPECT_FALSE(genres[1].alias);
    testsupport::runTask(client->genres(STBType::itv));

    // The second genres call adds no handshake: the session stored by the first is used again.
    EXPECT_EQ(portal.actions(), (std::vector<std::string>{"handshake", "get_genres", "get_genres"}));
    const auto requests = portal.server.requests();
    EXPECT_EQ(requests[0].header("Authorization"), "");
    EXPECT_EQ(requests[0].param("type"), "stb");
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("Cookie"), "mac=00:1A:79:aB:cD:eF");
        EXPECT_EQ(request.header("User-Agent"), "Mozilla/5.0 (QtEmbedded; U; Linux; C)");
    }
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer 5A1E0C6F9B");
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer 5A1E0C6F9B");
}

TEST_F(STBClientTest, FailedHandshakeLeavesNoSessionAndTheNextCallTriesAgain)
{
    portal.setJson("get_genres", kGenres);
    // In turn: no token, not JSON at all, a token outside "js", and a token that is a number. None
    // may leave a session, otherwise the next round would skip its handshake and never see its own
    // reply.
    for (const char* reply : {R"({"js":{}})", "<html>Forbidden</html>", R"({"token":"t"})", R"({"js":{"token":7}})"}) {
        portal.setJson("handshake", reply);
        EXPECT_THROW(testsupport::runTask(client->genres(STBType::itv)), DecodingError) << reply;
        EXPECT_FALSE(client->session()) << reply;
    }
    // Inside the raw string, \r\n are JSON escapes, so this reply decodes well and yields a token
    // with a real line break. The failure is therefore an STBError rather than a DecodingError.
    portal.setJson("handshake", R"({"js":{"token":"bad\r\nX-Injected: 1"}})");
    EXPECT_THROW(testsupport::runTask(client->genres(STBType::itv)), STBError);
    EXPECT_FALSE(client->session());

    // A token no header carries says so, rather than failing the next request as an empty reply.
    portal.setJson("handshake", R"({"js":{"token":")" + std::string(STB::Client::maxTokenBytes + 1, 'a') + R"("}})");
    const auto tooLarge = testsupport::thrown<STBError>([&] { testsupport::runTask(client->genres(STBType::itv)); });
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->kind(), STBError::Kind::tokenTooLarge);
    EXPECT_EQ(tooLarge->message(), "The portal's session token is too large");
    EXPECT_FALSE(client->session());

    // A token of exactly maxTokenBytes is still accepted; one byte more was refused above.
    portal.setJson("handshake", R"({"js":{"token":")" + std::string(STB::Client::maxTokenBytes, 'a') + R"("}})");
    testsupport::runTask(client->genres(STBType::itv));
    // The 7 is the length of "Bearer ", which is stored in front of the token.
    EXPECT_EQ(client->session()->authorization.size(), 7 + STB::Client::maxTokenBytes);

    portal.setJson("handshake", R"({"js":{"token":"fresh"}})");
    // The old client now holds a working session and would not ask again, so a new one for the
    // same portal is needed to see the fresh token.
    client = STB::Client::create(client->portal());
    testsupport::runTask(client->genres(STBType::itv));
    EXPECT_EQ(client->session()->authorization, QByteArray("Bearer fresh"));
    // Five unusable handshakes and one oversized token cost one request each, as no genres request
    // follows a failed handshake. The two successes cost two each, a handshake and get_genres,
    // which makes 10.
    EXPECT_EQ(portal.actions().size(), 5u + 1u + 2u + 2u);
}

TEST_F(STBClientTest, OverlappingFirstCallsShareOneHandshake)
{
    auto handshake = FakePortal::json(R"({"js":{"token":"shared"}})");
    // The delay keeps the handshake unanswered while the second call starts; with an instant reply
    // the calls might not overlap.
    handshake.delayMs = 150;
    portal.setReply("handshake", handshake);
    portal.setJson("get_genres", kGenres);
    portal.setJson("get_profile",
                   R"({"js":{"id":5,"name":"box","password":"","stb_type":null,"status":1,"auth_access":false}})");

    // Both calls are started before either is awaited, and a QCoro task runs as soon as it is
    // created, so both need a session at the same moment. Awaiting the first before creating the
    // second would remove the overlap.
    auto both = [](std::shared_ptr<STB::Client> client) -> QCoro::Task<std::pair<qsizetype, qint64>> {
        auto genres = client->genres(STBType::itv);
        auto second = client->request(STB::GetProfile{});
        const auto list = co_await genres;
        const auto profile = co_await second;
        co_return std::pair(list.size(), profile.status);
    };
    const auto [genreCount, status] = testsupport::runTask(both(client));
    EXPECT_EQ(genreCount, 2);
    EXPECT_EQ(status, 1);
    // One handshake, one get_genres and one get_profile. The order of the last two is left open;
    // only the handshake has to come first.
    EXPECT_EQ(portal.server.requestCount("/c/portal.php"), 3u);
    EXPECT_EQ(portal.actions()[0], "handshake");
    for (const auto& request : portal.server.requests()) {
        if (request.param("action") != "handshake") {
            EXPECT_EQ(request.header("Authorization"), "Bearer shared") << request.param("action");
        }
    }
}

TEST_F(STBClientTest, OverlappingCallsShareAFailedHandshakeToo)
{
    auto handshake = FakePortal::json("not json");
    handshake.delayMs = 100;
    portal.setReply("handshake", handshake);
    auto both = [](std::shared_ptr<STB::Client> client) -> QCoro::Task<int> {
        auto first = client->genres(STBType::itv);
        auto second = client->genres(STBType::vod);
        int failures = 0;
        // Each await has its own try block, so the first failure does not hide the second; the
        // result is 2 only if both callers get the error.
        try { co_await first; } catch (const DecodingError&) { ++failures; }
        try { co_await second; } catch (const DecodingError&) { ++failures; }
        co_return failures;
    };
    EXPECT_EQ(testsupport::runTask(both(client)), 2);
    // The second caller does not retry with a handshake of its own, and neither genres request
    // goes out.
    EXPECT_EQ(portal.actions(), (std::vector<std::string>{"handshake"}));
    EXPECT_FALSE(client->session());
}

TEST_F(STBClientTest, RepliesAreUnwrappedFromJsWhateverTheStatus)
{
    auto forbidden = FakePortal::json(R"({"js":{"id":"7","cmd":"ffmpeg http://s.example/7.ts"}})");
    // The status is not what decides: a 403 with a well-formed body still gives the link. The next
    // reply lacks the "js" wrapper and fails, although it holds the same fields.
    forbidden.status = 403;
    portal.setReply("create_link", forbidden);
    const STB::Link link = testsupport::runTask(client->request(STB::CreateLink(STBType::itv, QStringLiteral("x"))));
    EXPECT_EQ(link.cmd, QStringLiteral("ffmpeg http://s.example/7.ts"));

    portal.setJson("create_link", R"({"id":"7","cmd":"ffmpeg http://s.example/7.ts"})");
    EXPECT_THROW(testsupport::runTask(client->request(STB::CreateLink(STBType::itv, QStringLiteral("x")))), DecodingError);
    // Here the wrapper is present but the id is a number. A link takes its id as text only, unlike
    // a genre, which takes both.
    portal.setJson("create_link", R"({"js":{"id":5,"cmd":"x"}})");
    EXPECT_THROW(testsupport::runTask(client->request(STB::CreateLink(STBType::itv, QStringLiteral("x")))), DecodingError);
}

TEST_F(STBClientTest, ProfileAndPagesDecodeWithSnakeCaseKeys)
{
    portal.setJson("get_profile", R"({"js":{"id":"5","name":7,"password":"pw","stb_type":null,"status":1,)"
                                  R"("auth_access":true,"stb_ntp_server":"pool.ntp.org"}})");
    const auto session = testsupport::runTask(client->handshake());
    EXPECT_FALSE(client->session()); // the handshake alone stores nothing
    const STB::Profile profile = testsupport::runTask(client->profile(session));
    EXPECT_TRUE(profile.authAccess);
    EXPECT_FALSE(profile.stbType);
    EXPECT_FALSE(profile.defaultTimezone);
    EXPECT_EQ(profile.stbNtpServer, QStringLiteral("pool.ntp.org"));
    // This reply drops auth_access, stb_type and stb_ntp_server. The id as text and the name as a
    // number were accepted above, so it is the missing keys that make it fail.
    portal.setJson("get_profile", R"({"js":{"id":"5","name":7,"password":"pw","status":1}})");
    EXPECT_THROW(testsupport::runTask(client->profile(session)), DecodingError);

    using Page = STB::OrderedList<STB::Stream>;
    // Swaps the portal's reply, then fetches a page, so each call decodes exactly the body it is
    // given.
    const auto page = [&](const char* body) {
        portal.setJson("get_ordered_list", body);
        return testsupport::runTask(client->request(STB::GetOrderedList<STB::Stream>(STBType::vod, QStringLiteral("1"), 1)));
    };
    const Page empty = page(R"({"js":{"total_items":15,"max_page_items":14,"selected_item":0,"cur_page":1,"data":[]}})");
    EXPECT_TRUE(empty.data.isEmpty());
    // The count comes from the totals, not from the entries received: 15 items at 14 a page need 2
    // pages, even though data is empty.
    EXPECT_EQ(empty.pageCount(), 2);
    EXPECT_EQ(page(R"({"js":{"total_items":"15","max_page_items":"14","selected_item":"0","cur_page":"1","data":[]}})").pageCount(), 2)
        << "digits in text are the same numbers";
    EXPECT_THROW(page(R"({"js":{"total_items":"many","max_page_items":14,"selected_item":0,"cur_page":1,"data":[]}})"), DecodingError);
    EXPECT_THROW(page(R"({"js":{"max_page_items":14,"selected_item":0,"cur_page":1,"data":[]}})"), DecodingError);
    // A missing key is named as the reply writes it.
    const auto missing = testsupport::thrown<DecodingError>([&] { page(R"({"js":{"total_items":1,"max_page_items":14,"cur_page":1,"data":[]}})"); });
    ASSERT_TRUE(missing);
    // The path begins at the "js" wrapper and keeps the snake_case spelling.
    EXPECT_EQ(missing->codingPath(), QStringLiteral("js.selected_item"));
}

TEST_F(STBClientTest, EveryRequestHasATransferTimeOut)
{
    auto slow = FakePortal::json(R"({"js":{"token":"late"}})");
    slow.delayMs = 500;
    portal.setReply("handshake", slow);
    // The reply is held back for 500 ms, well beyond this limit of 150 ms, so the handshake itself
    // times out and no session may remain.
    client->setRequestTimeout(150ms);
    try {
        testsupport::runTask(client->genres(STBType::itv));
        ADD_FAILURE() << "no time-out";
    } catch (const platform::net::HttpError& error) {
        EXPECT_EQ(error.kind(), platform::net::HttpError::Kind::Timeout);
        // Error messages may end up in front of people, so they must not contain the MAC; a
        // fragment of it is enough to detect it.
        EXPECT_FALSE(error.message().contains(QLatin1String("1A:79")));
    }
    EXPECT_FALSE(client->session());
}

TEST_F(STBClientTest, ATricklingPortalEndsAtTheDeadlineAndItsMacAndTokenStayHidden)
{
    portal.setJson("get_genres", kGenres);
    testsupport::runTask(client->genres(STBType::itv)); // the handshake gives the token
    const QUrl link(QStringLiteral("http://tv.example/play/00:1A:79:aB:cD:eF/5A1E0C6F9B/1.ts"));
    // Only the path segments holding the MAC and the token are masked; host, "play" and "1.ts"
    // stay readable.
    EXPECT_EQ(platform::net::redactedUrl(link), QStringLiteral("http://tv.example/play/***/***/1.ts"));

    testsupport::TempHome home;
    platform::settings::AppDefaults<qint64>::setValueForKey(500, platform::net::RequestDeadlineKey::portal);
    // The padding is white space inside an empty array, so the body is valid JSON and would decode
    // if it ever arrived in full. Only the deadline can make this call fail.
    auto trickle = FakePortal::json(R"({"js":[)" + std::string(1000, ' ') + "]}");
    trickle.trickleMs = 50;
    // The slow reply is set after the first call has stored a session, so it is the genres request
    // that runs into the deadline, not a handshake.
    portal.setReply("get_genres", trickle);
    try {
        testsupport::runTask(client->genres(STBType::itv));
        ADD_FAILURE() << "a trickling portal must end at the deadline";
    } catch (const platform::net::HttpError& error) {
        EXPECT_EQ(error.kind(), platform::net::HttpError::Kind::Timeout);
        EXPECT_FALSE(error.message().contains(QLatin1String("1A:79")));
    }
}

} // namespace
