/*
 * Runs whole playlist loads against a loopback portal that is scripted with replies by action
 * name. The load asks for the categories first and the streams second, then looks up each stream's
 * category_id to give the channel its group title. Size and entity tag come from the streams
 * reply, not the categories. A failure at either step ends the load with an exception instead of a
 * partial result.
 */
#include "app/xtream/XTCDecoder.h"
#include "tests/app/xtream/FakePortal.h"
#include "tests/support/Tasks.h"

#include <gtest/gtest.h>

using namespace xtreamtest;
using testsupport::runTask;

namespace {

// Id "5" appears twice, and "05" would equal it as a number. A stream in category 5 must be
// grouped as News, so neither later entry may displace the first one.
const char* categories = R"([{"category_id":"5","category_name":"News","parent_id":0},)"
                         R"({"category_id":"5","category_name":"Shadowed","parent_id":0},)"
                         R"({"category_id":"05","category_name":"Padded","parent_id":0},)"
                         R"({"category_id":"9","category_name":"A much longer name that makes this reply larger than the streams, )"
                         R"(so that a size taken from the wrong reply would show","parent_id":0}])";

const char* streams = R"([{"num":3,"name":"One","stream_type":"live","stream_id":101,"stream_icon":"http://logo.test/1.png",)"
                      R"("epg_channel_id":"one.uk","category_id":"5"},)"
                      R"({"num":3,"name":"Two","stream_type":"live","stream_id":102,"stream_icon":"","epg_channel_id":"",)"
                      R"("category_id":"7"}])";

testsupport::LoopbackServer::Reply jsonReply(std::string body, std::multimap<std::string, std::string> headers = {})
{
    testsupport::LoopbackServer::Reply reply;
    reply.body = std::move(body);
    reply.contentType = "application/json";
    reply.headers = std::move(headers);
    return reply;
}

} // namespace

TEST(XTCDecoder, TurnsTheLiveStreamsIntoChannels)
{
    FakePortal portal;
    portal.answer("get_live_categories", categories);
    portal.answer("get_live_streams", jsonReply(streams, {{"ETag", "\"v7\""}}));
    // The space and the plus sign have to come out escaped in the stream address, as %20 and %2B;
    // a bare plus can be read as a space.
    const XTC::Credential account = portal.account(QStringLiteral("al ice"), QStringLiteral("p+w"));

    const PlaylistDecodeResult result = runTask(XTCDecoder().decode(account));

    EXPECT_EQ(portal.actions(), (std::vector<std::string>{"get_live_categories", "get_live_streams"}));
    // Guards the next check: with replies of equal length, a size taken from the categories would
    // pass unnoticed.
    ASSERT_GT(std::strlen(categories), std::strlen(streams));
    EXPECT_EQ(result.size, qint64(std::strlen(streams)));
    EXPECT_EQ(result.etag, QStringLiteral("\"v7\""));
    EXPECT_FALSE(result.extm3u);
    ASSERT_EQ(result.channels.size(), 2);

    const M3U::Channel& one = result.channels[0];
    EXPECT_EQ(one.index, 3);
    EXPECT_EQ(one.title, QStringLiteral("One"));
    EXPECT_EQ(one.urlString, QStringLiteral("%1/al%20ice/p%2Bw/101").arg(account.serverURL.toString()));
    EXPECT_EQ(one.attributes.find(u"tvg-id"), QStringLiteral("one.uk"));
    EXPECT_EQ(one.attributes.find(u"tvg-logo"), QStringLiteral("http://logo.test/1.png"));
    EXPECT_EQ(one.attributes.find(u"group-title"), QStringLiteral("News"));

    const M3U::Channel& two = result.channels[1];
    EXPECT_EQ(two.index, 3); // repeated numbers are kept
    EXPECT_EQ(two.attributes.find(u"tvg-id"), QString());
    EXPECT_FALSE(two.attributes.contains(u"tvg-logo"));
    // Category 7 has no entry in the categories, so the channel goes without a group title instead
    // of failing the load.
    EXPECT_FALSE(two.attributes.contains(u"group-title"));
}

TEST(XTCDecoder, ReadsTheEntityTagWhateverItsCase)
{
    // HTTP header names ignore case, so each spelling must be found. The value is kept whole, with
    // its quotes and the W/ mark of a weak tag.
    for (const char* header : {"etag", "ETAG", "Etag"}) {
        FakePortal portal;
        portal.answer("get_live_categories", "[]");
        portal.answer("get_live_streams", jsonReply("[]", {{header, "W/\"x\""}}));
        const auto result = runTask(XTCDecoder().decode(portal.account()));
        EXPECT_EQ(result.etag, QStringLiteral("W/\"x\"")) << header;
        EXPECT_TRUE(result.channels.isEmpty());
        EXPECT_EQ(result.size, 2);
    }
    FakePortal untagged;
    untagged.answer("get_live_categories", "[]");
    untagged.answer("get_live_streams", "[]");
    EXPECT_FALSE(runTask(XTCDecoder().decode(untagged.account())).etag);
}

TEST(XTCDecoder, AFailedStepEndsTheLoad)
{
    // Categories refused: the streams are never asked for.
    FakePortal refusing;
    refusing.answer("get_live_streams", streams);
    EXPECT_THROW(runTask(XTCDecoder().decode(refusing.account())), platform::json::DecodingError);
    EXPECT_EQ(refusing.actions(), std::vector<std::string>{"get_live_categories"});

    FakePortal brokenList;
    brokenList.answer("get_live_categories", categories);
    // A stream_id in words fails the load; the stream is not dropped to return an empty list.
    brokenList.answer("get_live_streams", R"([{"num":1,"name":"x","stream_type":"live","stream_id":"one"}])");
    EXPECT_THROW(runTask(XTCDecoder().decode(brokenList.account())), platform::json::DecodingError);

    // An account with an empty address fails as XTCError, not as DecodingError.
    EXPECT_THROW(runTask(XTCDecoder().decode(XTC::Credential::make("t", QUrl(), "u", "p"))), XTC::XTCError);
}
