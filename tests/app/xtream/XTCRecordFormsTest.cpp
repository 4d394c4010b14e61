// Replies as real panels send them: numbers as text and text as numbers, media details left out,
// and the account object a panel sends in place of any reply when it refuses an account.
#include "app/xtream/XTCCategory.h"
#include "app/xtream/XTCDecoder.h"
#include "app/xtream/XTCInfo.h"
#include "app/xtream/XTCLiveStream.h"
#include "app/xtream/XTCSerie.h"
#include "app/xtream/XTCSeriesInfo.h"
#include "app/xtream/XTCVODInfo.h"
#include "app/xtream/XTCVideo.h"
#include "app/xtream/XTCVodStream.h"
#include "tests/app/xtream/FakePortal.h"
#include "tests/app/xtream/JsonCases.h"
#include "tests/support/Tasks.h"

#include <gtest/gtest.h>

using namespace xtreamtest;
using testsupport::runTask;

namespace {

XTC::Info decodeInfo(const QByteArray& json)
{
    return platform::json::decode<XTC::Info>(json, platform::json::KeyDecoding::UseKeys);
}

} // namespace

TEST(XTCRecordForms, RepliesOfACurrentPanelDecode)
{
    // A film the panel has not probed: no "video", "audio" or "bitrate".
    const auto film = decodeReply<XTC::VODInfo>(
        R"({"info":{"duration_secs":5400,"duration":"01:30:00","name":"F"},)"
        R"("movie_data":{"stream_id":42,"name":"F","added":"1700000000","category_id":"3","container_extension":"mkv"}})");
    // Absent media details read as null, the same state that a written null gives, and a missing
    // bitrate leaves its field unset.
    EXPECT_TRUE(film.info.video.isNull());
    EXPECT_TRUE(film.info.audio.isNull());
    EXPECT_FALSE(film.info.bitrate);
    EXPECT_EQ(film.movieData.streamId, 42);
    const auto probed = decodeReply<XTC::VODInfo>(
        R"({"info":{"duration_secs":1,"duration":"","video":[],"audio":{"index":0,"channels":2,"disposition":{}},"bitrate":900},)"
        R"("movie_data":{"stream_id":42,"name":"F","added":"1","category_id":"3","container_extension":"mkv"}})");
    // The form of the reply decides the state: an array gives a list, even when it is empty, and a
    // bare object gives a single value.
    EXPECT_TRUE(probed.info.video.isValues());
    EXPECT_TRUE(probed.info.audio.isValue());
    EXPECT_EQ(probed.info.bitrate, 900);

    // A season whose id is digits in text.
    const auto series = decodeReply<XTC::SeriesInfo>(
        R"({"info":{"name":"S","category_id":"4"},"seasons":[{"id":"1","name":"One","episode_count":"8","season_number":1}],)"
        R"("episodes":{"1":[{"id":"7","title":"E","info":{},"season":1}]}})");
    ASSERT_EQ(series.seasons.size(), 1);
    EXPECT_EQ(series.seasons[0].id, 1);
    EXPECT_EQ(series.episodes.dictionary()["1"].size(), 1);

    // The account with its connection count as a number.
    const auto account = decodeInfo(R"({"user_info":{"auth":1,"active_cons":0,"max_connections":"1"}})");
    // The connection counts are text fields, so the conversion runs from number to text here: 0
    // becomes "0".
    EXPECT_EQ(account.userInfo.activeCons, QStringLiteral("0"));
    EXPECT_EQ(account.userInfo.maxConnections, QStringLiteral("1"));

    // Other required fields stay required.
    EXPECT_EQ(errorKind([] { decodeReply<XTC::VODInfo>(R"({"info":{"duration":""},"movie_data":{}})"); }), Kind::KeyNotFound);
    // The season has a name and a number but no episode_count, and that alone fails the whole
    // reply.
    EXPECT_EQ(errorKind([] { decodeReply<XTC::SeriesInfo>(R"({"info":{"name":"S","category_id":"4"},"seasons":[{"name":"One","season_number":1}],"episodes":null})"); }),
              Kind::KeyNotFound);
}

// Each row reduces a decoded reply to one QVariant, once for each form, and the two results must
// be equal. The forms are compared with each other, not with a literal value, so a new row needs
// no expected result but does need a first reply that decodes.
TEST(XTCRecordForms, WholeNumbersAndFlagsReadInEitherFormToTheSameValue)
{
    // Each row: a reply in the form that decodes today, and the same reply in the other form.
    const struct {
        const char* what;
        // QVariant gives rows for different record types a common result, and std::function lets
        // each row bring its own decoding. The lambda has to return something QVariant compares by
        // value, such as a number or a QString.
        std::function<QVariant(const QByteArray&)> decodeIt;
        QByteArray today;
        QByteArray other;
    } cases[] = {
        {"stream_id as text",
         [](const QByteArray& j) { return QVariant(decodeReply<XTC::LiveStream>(j).streamId); },
         R"({"num":1,"name":"One","stream_type":"live","stream_id":42})", R"({"num":1,"name":"One","stream_type":"live","stream_id":"42"})"},
        {"num as text",
         [](const QByteArray& j) { return QVariant(decodeReply<XTC::VodStream>(j).num); },
         R"({"num":7,"name":"F","stream_type":"movie","stream_id":1})", R"({"num":"7","name":"F","stream_type":"movie","stream_id":1})"},
        {"tv_archive as text",
         [](const QByteArray& j) { return QVariant(*decodeReply<XTC::LiveStream>(j).tvArchive); },
         R"({"num":1,"name":"One","stream_type":"live","stream_id":42,"tv_archive":1})",
         R"({"num":1,"name":"One","stream_type":"live","stream_id":42,"tv_archive":"1"})"},
        {"is_adult as text",
         [](const QByteArray& j) { return QVariant(decodeReply<XTC::LiveStream>(j).isAdult->boolValue()); },
         R"({"num":1,"name":"One","stream_type":"live","stream_id":42,"is_adult":1})",
         R"({"num":1,"name":"One","stream_type":"live","stream_id":42,"is_adult":"1"})"},
        {"a live category_id as a number",
         [](const QByteArray& j) { return QVariant(*decodeReply<XTC::LiveStream>(j).categoryId); },
         R"({"num":1,"name":"One","stream_type":"live","stream_id":42,"category_id":"5"})",
         R"({"num":1,"name":"One","stream_type":"live","stream_id":42,"category_id":5})"},
        {"a series category_id as a number",
         [](const QByteArray& j) { return QVariant(*decodeReply<XTC::Serie>(j).categoryId); },
         R"({"num":1,"name":"S","series_id":9,"category_id":"4"})", R"({"num":1,"name":"S","series_id":9,"category_id":4})"},
        {"series_id as text",
         [](const QByteArray& j) { return QVariant(decodeReply<XTC::Serie>(j).seriesId); },
         R"({"num":1,"name":"S","series_id":9})", R"({"num":1,"name":"S","series_id":"9"})"},
        {"a category's ids in the other forms",
         [](const QByteArray& j) {
             // Joining the fields into one text lets a single comparison cover them all; both
             // forms give "3/0".
             const auto c = decodeReply<XTC::Category>(j);
             return QVariant(c.categoryId + '/' + QString::number(c.parentId));
         },
         R"({"category_id":"3","category_name":"N","parent_id":0})", R"({"category_id":3,"category_name":"N","parent_id":"0"})"},
        {"auth as text",
         [](const QByteArray& j) { return QVariant(decodeInfo(j).userInfo.auth); },
         R"({"user_info":{"auth":1}})", R"({"user_info":{"auth":"1"}})"},
        {"exp_date and is_trial as numbers",
         [](const QByteArray& j) {
             // Both fields are optional and are dereferenced without a check, so the two replies
             // in this row must contain them. Either form gives "1700000000/0".
             const auto u = decodeInfo(j).userInfo;
             return QVariant(*u.expDate + '/' + *u.isTrial);
         },
         R"({"user_info":{"auth":1,"exp_date":"1700000000","is_trial":"0"}})",
         R"({"user_info":{"auth":1,"exp_date":1700000000,"is_trial":0}})"},
        {"ports as numbers, the time as text",
         [](const QByteArray& j) {
             // The ports are held as text and the time as a number, so this row converts in both
             // directions. Either form gives "80/443/1935/1700000000".
             const auto s = *decodeInfo(j).serverInfo;
             return QVariant(s.port + '/' + s.httpsPort + '/' + s.rtmpPort + '/' + QString::number(s.timestampNow));
         },
         R"({"user_info":{"auth":1},"server_info":{"url":"p","port":"80","https_port":"443","server_protocol":"http",)"
         R"("rtmp_port":"1935","timezone":"UTC","timestamp_now":1700000000,"time_now":"t"}})",
         R"({"user_info":{"auth":1},"server_info":{"url":"p","port":80,"https_port":443,"server_protocol":"http",)"
         R"("rtmp_port":1935,"timezone":"UTC","timestamp_now":"1700000000","time_now":"t"}})"},
        {"a film's ids and bitrate in the other forms",
         [](const QByteArray& j) {
             // The stream id and bitrate are held as numbers, the category and added as text, and
             // the second reply swaps the form of all four. The result is "42/3/17/900" both
             // times.
             const auto f = decodeReply<XTC::VODInfo>(j);
             return QVariant(QString::number(f.movieData.streamId) + '/' + f.movieData.categoryId + '/' + f.movieData.added + '/'
                             + QString::number(*f.info.bitrate));
         },
         R"({"info":{"duration_secs":1,"duration":"","bitrate":900},"movie_data":{"stream_id":42,"name":"F","added":"17","category_id":"3","container_extension":"mkv"}})",
         R"({"info":{"duration_secs":1,"duration":"","bitrate":"900"},"movie_data":{"stream_id":"42","name":"F","added":17,"category_id":3,"container_extension":"mkv"}})"},
        {"an episode's id, season and a season's number in the other forms",
         [](const QByteArray& j) {
             // The replies need an episode under "1" and at least one season, since first() and
             // the index require an element. Both forms give "7/1/1/45/4": the episode's id and
             // season, the season's own number, the run time and the category.
             const auto s = decodeReply<XTC::SeriesInfo>(j);
             const auto e = s.episodes.dictionary()["1"].first();
             return QVariant(e.id + '/' + QString::number(*e.season) + '/' + QString::number(s.seasons[0].seasonNumber) + '/'
                             + *s.info.episodeRunTime + '/' + s.info.categoryId);
         },
         R"({"info":{"name":"S","category_id":"4","episode_run_time":"45"},"seasons":[{"name":"One","episode_count":8,"season_number":1}],)"
         R"("episodes":{"1":[{"id":"7","title":"E","info":{},"season":1}]}})",
         R"({"info":{"name":"S","category_id":4,"episode_run_time":45},"seasons":[{"name":"One","episode_count":8,"season_number":"1"}],)"
         R"("episodes":{"1":[{"id":7,"title":"E","info":{},"season":"1"}]}})"},
        {"a video's size as text",
         [](const QByteArray& j) {
             // The index changes form too but is not part of the result, so for it the row shows
             // only that text is accepted. The size gives "1920x1080".
             const auto v = decodeReply<XTC::Video>(j);
             return QVariant(QString::number(v.width) + 'x' + QString::number(v.height));
         },
         R"({"index":0,"width":1920,"height":1080})", R"({"index":"0","width":"1920","height":"1080"})"},
    };
    // A reply that fails to decode throws out of the loop, and the later rows do not run. The
    // trace names the row when a comparison fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant today = c.decodeIt(c.today);
        EXPECT_EQ(c.decodeIt(c.other), today);
    }

    // Text that is no whole number, and a number that is no whole one, keep today's errors.
    EXPECT_EQ(errorKind([] { decodeReply<XTC::LiveStream>(R"({"num":1,"name":"x","stream_type":"live","stream_id":"4 2"})"); }),
              Kind::TypeMismatch);
    // The text has to be a number from end to end: the leading 42 is not taken on its own, just as
    // "4 2" above is not read up to its space.
    EXPECT_EQ(errorKind([] { decodeReply<XTC::LiveStream>(R"({"num":1,"name":"x","stream_type":"live","stream_id":"42abc"})"); }),
              Kind::TypeMismatch);
    // A text field takes a number only if it is whole, so 3.5 is neither turned into "3.5" nor cut
    // to "3".
    EXPECT_EQ(errorKind([] { decodeReply<XTC::Category>(R"({"category_id":3.5,"category_name":"N","parent_id":0})"); }),
              Kind::TypeMismatch);
    EXPECT_EQ(errorKind([] { decodeReply<XTC::LiveStream>(R"({"num":1,"name":"x","stream_type":"live","stream_id":42,"is_adult":"yes"})"); }),
              Kind::TypeMismatch);
    // A null in a required field has its own kind, apart from the KeyNotFound of an absent one.
    EXPECT_EQ(errorKind([] { decodeReply<XTC::LiveStream>(R"({"num":1,"name":"x","stream_type":"live","stream_id":null})"); }),
              Kind::ValueNotFound);
}

TEST(XTCRecordForms, AMissingKeyIsNamedAsTheReplyWritesIt)
{
    const auto film = testsupport::thrown<platform::json::DecodingError>([] {
        decodeReply<XTC::VODInfo>(R"({"info":{"duration_secs":1,"duration":""},"movie_data":{"stream_id":1,"name":"F","added":"","category_id":""}})");
    });
    // The checks below dereference the result, so the test has to stop here if no error of this
    // type was thrown.
    ASSERT_TRUE(film);
    // The path spells the key as the reply does, although the record's field is
    // containerExtension, so it can be searched for in the reply's text.
    EXPECT_EQ(film->codingPath(), QStringLiteral("movie_data.container_extension"));
    EXPECT_EQ(film->message(), QStringLiteral("Key not found at movie_data.container_extension: no value for the key \"container_extension\""));

    const auto stream = testsupport::thrown<platform::json::DecodingError>(
        [] { decodeReply<QList<XTC::LiveStream>>(R"([{"num":1,"name":"x","stream_type":"live"}])"); });
    ASSERT_TRUE(stream);
    // A list element is named by its zero-based place in brackets, followed by a dot and the key.
    EXPECT_EQ(stream->codingPath(), QStringLiteral("[0].stream_id"));
}

TEST(XTCRecordForms, ANumberNoIndexHoldsGivesThePositionInstead)
{
    // A num outside the range of a 32-bit int is replaced by the stream's zero-based position. B
    // holds the largest signed 64-bit number, C lies one below the range, and D, sent as text,
    // lies one above it, so they get 1, 2 and 3. E sits at position 4 but keeps its 2147483647,
    // the largest number that fits.
    FakePortal portal;
    portal.answer("get_live_categories", "[]");
    portal.answer("get_live_streams", R"([{"num":5,"name":"A","stream_type":"live","stream_id":1},)"
                                      R"({"num":9223372036854775807,"name":"B","stream_type":"live","stream_id":2},)"
                                      R"({"num":-2147483649,"name":"C","stream_type":"live","stream_id":3},)"
                                      R"({"num":"2147483648","name":"D","stream_type":"live","stream_id":4},)"
                                      R"({"num":2147483647,"name":"E","stream_type":"live","stream_id":5}])");
    const auto result = runTask(XTCDecoder().decode(portal.account()));
    // A num that does not fit must not cost the stream: all five stay in the list, and the
    // indexing below relies on that.
    ASSERT_EQ(result.channels.size(), 5);
    EXPECT_EQ(result.channels[0].index, 5);
    EXPECT_EQ(result.channels[1].index, 1);
    EXPECT_EQ(result.channels[2].index, 2);
    EXPECT_EQ(result.channels[3].index, 3);
    EXPECT_EQ(result.channels[4].index, 2147483647);
}

TEST(XTCRecordForms, ARefusedAccountIsReportedAsSuch)
{
    // What panels send a refused account in place of each reply.
    const struct {
        // Only an auth of zero, as a number or as text, marks a refusal. An absent auth does not
        // count as zero, so that reply is handled like another unexpected object.
        const char* what;
        const char* reply;
        bool refused;
    } cases[] = {
        {"auth 0 alone", R"({"user_info":{"auth":0}})", true},
        {"auth 0 with the account", R"({"user_info":{"username":"u","password":"p","auth":0,"status":"Disabled"},"server_info":{}})", true},
        {"auth as text", R"({"user_info":{"auth":"0"}})", true},
        {"an active account", R"({"user_info":{"auth":1}})", false},
        {"no auth", R"({"user_info":{}})", false},
        {"another object", R"({"error":"x"})", false},
        {"not JSON", "<html>Forbidden</html>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePortal portal;
        // The same reply is set for three actions, so the decoder, a plain request and the
        // category call all meet it and their errors can be compared.
        portal.answer("get_live_categories", c.reply);
        portal.answer("get_live_streams", c.reply);
        portal.answer("get_vod_streams", c.reply);
        const XTC::Client client(portal.account(), platform::net::HttpClient());
        if (c.refused) {
            const auto refused = testsupport::thrown<XTC::XTCError>([&] { runTask(XTCDecoder().decode(portal.account())); });
            const auto list = testsupport::thrown<XTC::XTCError>([&] { runTask(client.request(XTC::GetAllVODStreams{})); });
            const auto categories = testsupport::thrown<XTC::XTCError>([&] { runTask(client.categories()); });
            // A refusal has to come out alike from the three calls, with the same kind and
            // message. A failed ASSERT_TRUE leaves the whole test, not just this row.
            for (const auto& error : {refused, list, categories}) {
                ASSERT_TRUE(error);
                EXPECT_EQ(error->kind(), XTC::XTCError::Kind::refusedCredentials);
                EXPECT_EQ(error->message(), QStringLiteral("The server refused this user name or password."));
            }
        } else {
            // Every other failure stays the decoder's own.
            EXPECT_THROW(runTask(XTCDecoder().decode(portal.account())), platform::json::DecodingError);
            // The calls expect a list, so even the well-formed object of an active account fails
            // here as a decoding error.
            EXPECT_THROW(runTask(client.request(XTC::GetAllVODStreams{})), platform::json::DecodingError);
            // For the same reply, categories() reports an XTCError of its own kind where the two
            // calls above let the decoding error through. A refusal is not covered by that kind,
            // so callers can still tell bad credentials from an unreadable category list.
            const auto categories = testsupport::thrown<XTC::XTCError>([&] { runTask(client.categories()); });
            ASSERT_TRUE(categories);
            EXPECT_EQ(categories->kind(), XTC::XTCError::Kind::cannotGetCategories);
        }
    }
}
