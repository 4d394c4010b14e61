/*
 * Pins down the JSON form of the cast records by encoding them, decoding them back, and feeding
 * handwritten JSON to the decoder. The round-trip test starts from one sample with its optional
 * fields filled. The other tests look at the encoded bytes or at what decode makes of nulls, extra
 * keys and broken input. Failures are told apart by the kind of DecodingError, not by message
 * text. The tests share no mutable state, so their order does not matter.
 */
#include "Castra/CastraJson.h"
#include "Castra/CastraPlayback.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using platform::json::DecodingError;

namespace {

CastraPlayback samplePlayback()
{
    // Fills the optional logo, user agent and referrer too, so a field lost in either direction
    // breaks the equality check.
    CastraChannel channel{"News", "http://tv.example/live/1.ts", QUrl("http://img.example/news.png"), "Agent/1", "http://ref.example/"};
    return {CastraPlaylist{"Home", QUrl("http://lists.example/home.m3u")}, channel};
}

} // namespace

TEST(CastraJson, AbsentFieldsAreLeftOutAndSlashesEscaped)
{
    const CastraChannel channel{"News", "http://tv.example/1.ts", std::nullopt, std::nullopt, std::nullopt};
    const QByteArray json = CastraJson::encode(channel);
    EXPECT_FALSE(json.contains("tvgLogoURL"));
    EXPECT_FALSE(json.contains("userAgent"));
    EXPECT_FALSE(json.contains("referrer"));
    EXPECT_TRUE(json.contains(R"("urlString":"http:\/\/tv.example\/1.ts")")) << json.constData();
    // The output is compact: a line break would mean the indented form.
    EXPECT_FALSE(json.contains('\n'));
    // Any reader takes the escaped form back.
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value("urlString").toString(), "http://tv.example/1.ts");
}

TEST(CastraJson, PlaybackRoundTrips)
{
    const CastraPlayback playback = samplePlayback();
    EXPECT_EQ(CastraJson::decode<CastraPlayback>(CastraJson::encode(playback)), playback);
    // An empty user agent is a value, not an absence.
    CastraPlayback emptyAgent = playback;
    // QString("") compares equal to a null QString, so the difference from absence rests on the
    // optional being engaged.
    emptyAgent.channel.userAgent = QString("");
    EXPECT_EQ(CastraJson::decode<CastraPlayback>(CastraJson::encode(emptyAgent)).channel.userAgent, QString(""));
}

TEST(CastraJson, ReadsNullsAsAbsentAndIgnoresUnknownKeys)
{
    const QByteArray json = R"({"playlist":{"title":"Home","url":"http://l.example/a.m3u","extra":1},
        "channel":{"title":"News","urlString":"not parsed at all","tvgLogoURL":null,"userAgent":null,
                   "referrer":null,"unknown":{"x":[1,2]}},"more":true})";
    const CastraPlayback playback = CastraJson::decode<CastraPlayback>(json);
    // A channel address is kept as plain text and never has to be a valid URL, unlike the
    // playlist's url below.
    EXPECT_EQ(playback.channel.urlString, "not parsed at all");
    EXPECT_EQ(playback.channel.tvgLogoURL, std::nullopt);
    EXPECT_EQ(playback.channel.userAgent, std::nullopt);
    EXPECT_EQ(playback.channel.referrer, std::nullopt);
    EXPECT_EQ(playback.playlist.url, QUrl("http://l.example/a.m3u"));
}

TEST(CastraJson, UnreadableRecords)
{
    struct Case {
        const char* name;
        QByteArray json;
        DecodingError::Kind kind;
    };
    // A missing key, a null and a wrong type give three different kinds. Empty input does not
    // parse and is DataCorrupted, while "[]" parses but is not an object, hence TypeMismatch.
    const Case cases[] = {
        {"bad playlist URL", R"({"playlist":{"title":"H","url":"http://exa mple/"},"channel":{"title":"N","urlString":"u"}})",
         DecodingError::Kind::DataCorrupted},
        {"empty playlist URL", R"({"playlist":{"title":"H","url":""},"channel":{"title":"N","urlString":"u"}})",
         DecodingError::Kind::DataCorrupted},
        {"bad logo URL", R"({"playlist":{"title":"H","url":"http://l/"},"channel":{"title":"N","urlString":"u","tvgLogoURL":"http://[x"}})",
         DecodingError::Kind::DataCorrupted},
        {"missing title", R"({"playlist":{"title":"H","url":"http://l/"},"channel":{"urlString":"u"}})",
         DecodingError::Kind::KeyNotFound},
        {"null required", R"({"playlist":{"title":null,"url":"http://l/"},"channel":{"title":"N","urlString":"u"}})",
         DecodingError::Kind::ValueNotFound},
        {"number for text", R"({"playlist":{"title":"H","url":"http://l/"},"channel":{"title":"N","urlString":"u","userAgent":5}})",
         DecodingError::Kind::TypeMismatch},
        {"not JSON", "", DecodingError::Kind::DataCorrupted},
        {"array", "[]", DecodingError::Kind::TypeMismatch},
    };
    for (const Case& c : cases) {
        try {
            CastraJson::decode<CastraPlayback>(c.json);
            // Reached only when decode returns. ADD_FAILURE records that and lets the remaining
            // cases run.
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.what();
        }
    }
}
