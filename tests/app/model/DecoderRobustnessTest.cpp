#include "DecoderTestSupport.h"

#include "app/model/UrlText.h"
#include "app/model/formats/UrlReference.h"

#include <gtest/gtest.h>

#include <random>

using namespace modeltest;

namespace {

// Pieces that steer a random body into the readers' branches.
const char* const tokens[] = {
    "#EXTM3U", " url-tvg=\"", " x-tvg-url=\"", "#EXTINF:", "-1", "1e400", "nan", " tvg-id=\"", "group-title=",
    "\"", "\" ", "=", ",", ",,", " ", "\t", "\xC2\xA0", "\n", "\r\n", "\r", "\xE2\x80\xA8", "\xC2\x85",
    "#EXTGRP:", "#EXTVLCOPT:http-referrer=", "#EXTVLCOPT:http-user-agent=", "#", "\xE2\x97\x8B", "<html>",
    "http://h/a", "@", "#genre#", "\xEF\xBB\xBF", "\xE9", "\xFF", "\xC3", "\xE2\x80", "\0", "x", "Z",
};

QByteArray randomBody(std::mt19937& random)
{
    QByteArray body;
    const int pieces = std::uniform_int_distribution<int>(0, 60)(random);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(tokens) - 1);
    for (int i = 0; i < pieces; ++i) {
        if (random() % 8 == 0) {
            body.append(char(random() & 0xFF));
        } else {
            const char* token = tokens[pick(random)];
            body.append(token, *token ? qsizetype(strlen(token)) : 1);
        }
    }
    return body;
}

void expectWellFormed(const PlaylistDecodeResult& result, qsizetype size)
{
    EXPECT_EQ(result.size, size);
    EXPECT_FALSE(result.channels.isEmpty());
    for (qsizetype i = 0; i < result.channels.size(); ++i) {
        EXPECT_EQ(result.channels[i].index, i);
        EXPECT_TRUE(std::isfinite(result.channels[i].duration));
    }
}

// Every body either reads or fails with a playlist error; nothing else escapes.
void readAny(const QByteArray& body)
{
    CollectedDiagnostics collected;
    try {
        expectWellFormed(M3UPlaylistDecoder(collected.options()).parse(body, listUrl), body.size());
    } catch (const M3UError&) {
    }
    try {
        expectWellFormed(TXTPlaylistDecoder(collected.options()).parse(body, listUrl), body.size());
    } catch (const M3UError&) {
    }
}

} // namespace

TEST(DecoderRobustnessTest, RandomBodiesReadOrFailCleanly)
{
    std::mt19937 random(20240517);
    for (int i = 0; i < 3000; ++i)
        readAny(randomBody(random));
}

TEST(DecoderRobustnessTest, TruncatedFixturesReadOrFailCleanly)
{
    for (const char* name : {"sample.m3u", "latin1.m3u", "list.txt"}) {
        const QByteArray data = fixture(name);
        ASSERT_FALSE(data.isEmpty()) << name;
        for (qsizetype length = 0; length <= data.size(); ++length)
            readAny(data.left(length));
    }
}

TEST(DecoderRobustnessTest, FastUrlCheckAgreesWithTheUrlParser)
{
    const char* const pieces[] = {"http", "rtmp", "a+b", "1x", "://", "host", "h-", "-h", ".", "..", ":", "8080",
                                  "99999", "/", "?", "#", "@", "[", "]", "::1", " ", "%", "%zz", "\xC3\xA9", "_", "x"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int i = 0; i < 5000; ++i) {
        QByteArray text;
        const int count = std::uniform_int_distribution<int>(1, 8)(random);
        for (int k = 0; k < count; ++k)
            text.append(pieces[pick(random)]);
        const std::string_view view(text.constData(), size_t(text.size()));
        EXPECT_EQ(model::isUrlReference(view), model::urlFromText(QString::fromUtf8(text)).has_value())
            << text.toStdString();
    }
}
