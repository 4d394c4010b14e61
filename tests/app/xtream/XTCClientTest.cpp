/*
 * Runs the client against a loopback portal and checks both directions: the query items that
 * arrive and the value or error that comes back. Each request type supplies an action, a response
 * type and encoded members, which the client joins with the account's name and password. Replies
 * have to be registered before the request runs, since runTask waits for the result and rethrows
 * its failure. The last two tests cover time limits and check that error messages and redacted
 * addresses leave out the account.
 */
#include "app/xtream/XTCClient.h"
#include "tests/app/xtream/FakePortal.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"

#include "platform/net/RequestDeadline.h"
#include "platform/settings/AppDefaults.h"

#include <gtest/gtest.h>

using namespace xtreamtest;
using platform::json::DecodingError;
using platform::net::HttpError;
using testsupport::runTask;
using Params = std::multimap<std::string, std::string>;

namespace {

const char* oneCategory = R"([{"category_id":"1","category_name":"News","parent_id":0}])";

// A request whose field takes the name of an account item.
struct RenamedUser {
    static constexpr QStringView action = u"get_live_categories";
    using Response = QList<XTC::Category>;
    // The request's own member takes the place of the account's: calls[5] below expects bob once
    // and no alice, while the password stays.
    QJsonObject encode() const { return {{"username", "bob"}}; }
};
// A request with a member that is not text.
struct NumericMember {
    static constexpr QStringView action = u"get_live_categories";
    using Response = QList<XTC::Category>;
    // Neither member reaches the query. The number cannot be sent as text, and the text member
    // "other" is dropped along with it, so calls[6] holds just the account and the action.
    QJsonObject encode() const { return {{"category_id", 5}, {"other", "x"}}; }
};

template <typename F>
std::string messageOf(F&& run)
{
    try {
        run();
    } catch (const std::exception& error) {
        return error.what();
    }
    // If nothing is thrown, the test is marked as failed but goes on, and the empty string
    // returned also fails the caller's comparison.
    ADD_FAILURE() << "expected a failure";
    return {};
}

} // namespace

TEST(XTCClient, SendsExactlyTheQueryItemsOfEachRequest)
{
    FakePortal portal;
    for (const char* action : {"get_live_categories", "get_vod_categories", "get_series_categories"})
        portal.answer(action, oneCategory);
    // An empty list is enough here, as the test looks at the requests. Without a reply the 404
    // page would make runTask throw and end the test early.
    portal.answer("get_vod_streams", "[]");
    portal.answer("get_series", "[]");
    portal.answer("get_live_streams", "[]");
    XTC::Client client(portal.account());
    const Params account{{"username", "alice"}, {"password", "s3cret"}};
    // Params is a multimap, so an item sent twice would make the comparison fail; a plain map
    // would hide the repeat.
    auto with = [&](Params extra) {
        Params all = account;
        all.insert(extra.begin(), extra.end());
        return all;
    };

    runTask(client.request(XTC::GetLiveCategories{}));
    runTask(client.request(XTC::GetVODStreams{"12"}));
    // The leading zeros must survive, which shows that category ids travel as text and not as
    // numbers.
    runTask(client.request(XTC::GetSeries{"007"}));
    runTask(client.request(XTC::GetLiveStreams{"a b"}));
    // This shares the action get_live_streams with the request before it and differs by having no
    // category_id item.
    runTask(client.request(XTC::GetAllLiveStreams{}));
    runTask(client.request(RenamedUser{}));
    runTask(client.request(NumericMember{}));

    const auto calls = portal.calls();
    // Stops the test if a call is missing, because the indexes below rely on seven calls in the
    // order sent.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].params, with({{"action", "get_live_categories"}}));
    EXPECT_EQ(calls[1].params, with({{"action", "get_vod_streams"}, {"category_id", "12"}}));
    EXPECT_EQ(calls[2].params, with({{"action", "get_series"}, {"category_id", "007"}}));
    EXPECT_EQ(calls[3].params, with({{"action", "get_live_streams"}, {"category_id", "a b"}}));
    EXPECT_EQ(calls[4].params, with({{"action", "get_live_streams"}}));
    // The expected items are written out because with() would keep alice beside bob.
    EXPECT_EQ(calls[5].params, (Params{{"username", "bob"}, {"password", "s3cret"}, {"action", "get_live_categories"}}));
    EXPECT_EQ(calls[6].params, with({{"action", "get_live_categories"}}));
    // These two addresses are built but not sent, so the portal needs no reply for them.
    EXPECT_EQ(client.url(XTC::GetVODInfo{"9"}).query(QUrl::FullyEncoded).count("vod_id=9"), 1);
    EXPECT_EQ(client.url(XTC::GetSeriesInfo{"9"}).query(QUrl::FullyEncoded).count("series_id=9"), 1);
}

TEST(XTCClient, AwkwardCredentialsArriveAsTyped)
{
    FakePortal portal;
    portal.answer("get_live_categories", oneCategory);
    // Unescaped, the & would start a new item, and the # would cut off the rest of the query as a
    // fragment.
    const QString name = QStringLiteral("al ice&x=1#");
    // The plus must not arrive as a space, and the typed characters %20 must stay three
    // characters, so the percent sign itself has to be escaped.
    const QString password = QStringLiteral("p+ss/wörd%20");
    runTask(XTC::Client(portal.account(name, password)).request(XTC::GetLiveCategories{}));
    ASSERT_EQ(portal.calls().size(), 1u);
    EXPECT_EQ(QString::fromStdString(portal.calls()[0].param("username")), name);
    EXPECT_EQ(QString::fromStdString(portal.calls()[0].param("password")), password);
    // The three items are username, password and action. A fourth would mean that the & in the
    // name had split it.
    EXPECT_EQ(portal.calls()[0].params.size(), 3u);
}

TEST(XTCClient, BuildsTheEndpointUnderTheServerPath)
{
    const struct {
        const char* server;
        const char* expected;
    } cases[] = {
        {"http://p.test:8080", "http://p.test:8080/player_api.php"},
        {"http://p.test:8080/", "http://p.test:8080/player_api.php"},
        {"http://p.test/c", "http://p.test/c/player_api.php"},
        {"http://p.test/c/?token=1", "http://p.test/c/player_api.php"}, // the server's own query is dropped
    };
    for (const auto& c : cases) {
        const XTC::Client client(XTC::Credential::make(std::nullopt, QUrl(c.server), "u", "p"));
        // The base Parameters carry no action, which leaves the account alone in the query. The
        // items come out sorted by name, password before username.
        const QUrl url = client.url(XTC::Parameters());
        EXPECT_EQ(url.adjusted(QUrl::RemoveQuery).toString(), QString::fromLatin1(c.expected)) << c.server;
        EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("password=p&username=u")) << c.server;
    }

    // The cases above compare addresses; this one proves that a server with a path is reached,
    // since the portal answers under /c/player_api.php.
    FakePortal underPath("/c");
    underPath.answer("get_live_categories", "[]");
    EXPECT_TRUE(runTask(XTC::Client(underPath.account()).request(XTC::GetLiveCategories{})).isEmpty());

    try {
        // The title is given so that the credential itself can be made; the failure comes when
        // url() finds no address to build on.
        XTC::Client(XTC::Credential::make("t", QUrl(), "u", "p")).url(XTC::Parameters());
        FAIL() << "an empty server address has no endpoint";
    } catch (const XTC::XTCError& error) {
        EXPECT_EQ(error.kind(), XTC::XTCError::Kind::brokenEndpoint);
        EXPECT_EQ(error.message(), QStringLiteral("Broken Endpoint"));
    }
    EXPECT_EQ(XTC::XTCError::invalidServer().message(), QStringLiteral("Invalid server"));
}

TEST(XTCClient, TheBodyDecidesWhateverTheStatus)
{
    FakePortal portal;
    // Status 500 with a valid list still yields one category, because the client decodes the body
    // without judging the status.
    portal.answer("get_vod_categories", oneCategory, 500);
    XTC::Client client(portal.account());
    EXPECT_EQ(runTask(client.request(XTC::GetVodCategories{})).size(), 1);

    // No reply for series categories: a 404 HTML page, which fails as JSON.
    try {
        runTask(client.request(XTC::GetSeriesCategories{}));
        FAIL() << "an error page is not a category list";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::DataCorrupted);
    }
    // The account is accepted here (auth is 1), so the object is simply the wrong shape for a list
    // and the plain decoding error comes through.
    portal.answer("get_series_categories", R"({"user_info":{"auth":1}})");
    try {
        runTask(client.request(XTC::GetSeriesCategories{}));
        FAIL() << "an object is not a list";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::TypeMismatch);
    }
    // A refused account's object in place of the list says what it means.
    portal.answer("get_series_categories", R"({"user_info":{"auth":0}})");
    EXPECT_THROW(runTask(client.request(XTC::GetSeriesCategories{})), XTC::XTCError);
}

TEST(XTCClient, AccountStatusSendsNoAction)
{
    FakePortal portal;
    // The expiry date is sent as text and server_info as null; both must be accepted for the
    // status to decode.
    portal.answer("", R"({"user_info":{"auth":1,"exp_date":"1700000000"},"server_info":null})");
    const XTC::Info info = runTask(XTC::Client(portal.account()).info());
    EXPECT_EQ(info.userInfo.auth, 1);
    EXPECT_EQ(info.userInfo.expirationDate(), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    ASSERT_EQ(portal.calls().size(), 1u);
    EXPECT_EQ(portal.calls()[0].params, (Params{{"username", "alice"}, {"password", "s3cret"}}));
}

TEST(XTCClient, CategoriesCollectTheKindsThatFailed)
{
    // Each case names the actions that get a reply; the others fail on the 404 page. In the first
    // case get_vod_categories is left out, so the message names movie.
    const struct {
        std::vector<const char*> answered;
        const char* message; // nullptr: success
    } cases[] = {
        {{"get_live_categories", "get_series_categories"}, "Can not get categories movie"},
        {{}, "Can not get categories live, movie, series"},
        {{"get_live_categories", "get_vod_categories", "get_series_categories"}, nullptr},
    };
    for (const auto& c : cases) {
        // A new portal for each case keeps the recorded actions apart, so the order check below
        // sees three calls and not those of earlier cases.
        FakePortal portal;
        for (const char* action : c.answered)
            portal.answer(action, "[]");
        XTC::Client client(portal.account());
        if (!c.message) {
            const auto map = runTask(client.categories());
            // A kind whose list is empty still has its key in the map: empty is a result, not a
            // failure.
            EXPECT_EQ(map.keys(), (QList<XTC::StreamType>{XTC::StreamType::live, XTC::StreamType::movie,
                                                          XTC::StreamType::series}));
            for (const auto& list : map)
                EXPECT_TRUE(list.isEmpty());
        } else {
            EXPECT_EQ(messageOf([&] { runTask(client.categories()); }), c.message);
        }
        // All three are asked, one after another, even after a failure.
        EXPECT_EQ(portal.actions(),
                  (std::vector<std::string>{"get_live_categories", "get_vod_categories", "get_series_categories"}));
    }
}

TEST(XTCClient, TimesOutWithoutShowingTheAccount)
{
    FakePortal portal;
    testsupport::LoopbackServer::Reply slow;
    slow.body = "[]";
    // The reply is held for 700 ms against a client limit of 200 ms, which leaves a wide margin on
    // a slow machine.
    slow.delayMs = 700;
    portal.answer("get_live_categories", slow);
    XTC::Client client(portal.account(QStringLiteral("alice"), QStringLiteral("s3cret")));
    client.setTimeout(std::chrono::milliseconds(200));
    try {
        runTask(client.request(XTC::GetLiveCategories{}));
        FAIL() << "a silent portal must time out";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
        // The request address carries name and password in its query, so a message that quoted it
        // in full would reveal both.
        EXPECT_FALSE(error.message().contains(QStringLiteral("alice")));
        EXPECT_FALSE(error.message().contains(QStringLiteral("s3cret")));
    }
}

TEST(XTCClient, ATricklingPortalEndsAtTheDeadlineAndTheAccountStaysHidden)
{
    // Created before the setting is written and kept until the test ends, so the short deadline
    // belongs to this temporary home.
    testsupport::TempHome home;
    // The deadline of 500 ms limits the request as a whole. No setTimeout is used here, so the end
    // has to come from this setting even though data keeps arriving.
    platform::settings::AppDefaults<qint64>::setValueForKey(500, platform::net::RequestDeadlineKey::xtream);
    FakePortal portal;
    testsupport::LoopbackServer::Reply trickle;
    // Blanks inside the brackets keep the body a valid empty list, so if it arrived in full the
    // request would succeed and reach FAIL.
    trickle.body = "[" + std::string(1000, ' ') + "]";
    trickle.trickleMs = 50;
    portal.answer("get_live_categories", trickle);
    // The name and password differ from those in the other tests, so the masking checked at the
    // end must come from this client and not from an earlier one.
    XTC::Client client(portal.account(QStringLiteral("alice7"), QStringLiteral("s3cret7")));
    try {
        runTask(client.request(XTC::GetLiveCategories{}));
        FAIL() << "a trickling portal must end at the deadline";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
        EXPECT_FALSE(error.message().contains(QStringLiteral("alice7")));
        EXPECT_FALSE(error.message().contains(QStringLiteral("s3cret7")));
    }
    // The account's streams name it in their paths: once its client exists, no log shows it.
    EXPECT_EQ(platform::net::redactedUrl(QUrl(QStringLiteral("http://tv.example/live/alice7/s3cret7/3.ts"))),
              QStringLiteral("http://tv.example/live/***/***/3.ts"));
}
