#include "platform/json/KeyDecoding.h"

#include <gtest/gtest.h>

using platform::json::convertFromSnakeCase;
using platform::json::snakeCaseKeyMatches;

TEST(KeyDecoding, ConvertsSnakeCaseKeysOntoFieldNames)
{
    const struct {
        const char* key;
        const char* field;
    } cases[] = {
        {"stream_icon", "streamIcon"},
        {"container_extension", "containerExtension"},
        {"rating_5based", "rating5Based"},       // a letter after a digit starts a word
        {"has_b_frames", "hasBFrames"},
        {"r_frame_rate", "rFrameRate"},
        {"Stream_ID", "streamId"},               // first piece lower-cased, later ones capitalised
        {"releasedate", "releasedate"},           // no underscore: unchanged
        {"streamId", "streamId"},                 // already camel case: unchanged
        {"StreamId", "StreamId"},
        {"_private", "_private"},                 // leading and trailing underscores stay
        {"__stream_id__", "__streamId__"},
        {"stream__id", "streamId"},               // runs of underscores give no empty word
        {"___", "___"},
        {"", ""},
        {"abc_x5y", "abcX5Y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertFromSnakeCase(QString::fromLatin1(c.key)), QString::fromLatin1(c.field)) << c.key;
        EXPECT_TRUE(snakeCaseKeyMatches(c.key, QString::fromLatin1(c.field))) << c.key;
    }
}

TEST(KeyDecoding, MatchingWithoutAllocationAgreesWithTheConversion)
{
    EXPECT_FALSE(snakeCaseKeyMatches("stream_id", u"streamid"));
    EXPECT_FALSE(snakeCaseKeyMatches("stream_id", u"streamIdx"));
    EXPECT_FALSE(snakeCaseKeyMatches("stream_idx", u"streamId"));
    EXPECT_FALSE(snakeCaseKeyMatches("rating_5based", u"rating5based"));
    // Non-ASCII keys go through the full conversion.
    EXPECT_TRUE(snakeCaseKeyMatches("名_前", QStringLiteral("名前")));
}
