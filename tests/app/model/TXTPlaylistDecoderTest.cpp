#include "DecoderTestSupport.h"

#include "tests/support/Tasks.h"

#include <gtest/gtest.h>

using namespace modeltest;
using M3U::TextMap;

TEST(TXTPlaylistDecoderTest, LinesAndGroups)
{
    struct Expected {
        QString title;
        QString url;
        TextMap attributes;
    };
    const struct {
        QByteArray text;
        QList<Expected> channels;
    } cases[] = {
        {"Before,http://a\n Sports ,#genre#\nOne , http://s/1 \r\nTwo,,http://s/2\nThree,http://s/a,b\n",
         {{"Before", "http://a", {}}, {"One", "http://s/1", {{"group-title", " Sports "}}}, {"Two", "http://s/2", {{"group-title", " Sports "}}}}},
        {"A,#genre# \nB,#genre#\nX,rtmp://s/x\n\u25CBY,http://s/y\n",
         {{"X", "rtmp://s/x", {{"group-title", "B"}}}, {"\u25CBY", "http://s/y", {{"group-title", "B"}}}}},
        // Relative references read; broken authorities do not; a line of one part is skipped.
        {"Rel,stream/1.ts\nBad,http://[::1/x\nPort,http://h:99999/\nJust text\nIPv6,http://[::1]:8080/x\n",
         {{"Rel", "stream/1.ts", {}}, {"IPv6", "http://[::1]:8080/x", {}}}},
        {"\xEF\xBB\xBFK\xC3\xBC" "che,http://s/k\xC3\xBC" "che\n", {{"Küche", "http://s/küche", {}}}},
        // "#group#" opens a group as "#genre#" does; the label after "$" stays in the stored text.
        {"\xEF\xBB\xBFNews,#group#\n\xEF\xBB\xBF" "CCTV5,http://h:8890/bysid/79$LR\n", {{"CCTV5", "http://h:8890/bysid/79$LR", {{"group-title", "News"}}}}},
        // A UTF-8 list with one stray byte stays UTF-8; the byte reads as U+FFFD.
        {QByteArray("\xC3\xBC").repeated(99) + "\xFF,http://s/u\n", {{QString(99, QChar(0xFC)) + QChar(QChar::ReplacementCharacter), "http://s/u", {}}}},
    };
    for (const auto& c : cases) {
        const auto result = parseTXT(c.text);
        EXPECT_FALSE(result.extm3u);
        EXPECT_EQ(result.size, c.text.size());
        ASSERT_EQ(result.channels.size(), c.channels.size()) << c.text.toStdString();
        for (qsizetype i = 0; i < c.channels.size(); ++i) {
            EXPECT_EQ(result.channels[i].index, i);
            EXPECT_EQ(result.channels[i].title, c.channels[i].title);
            EXPECT_EQ(result.channels[i].urlString, c.channels[i].url);
            EXPECT_EQ(result.channels[i].attributes, c.channels[i].attributes) << c.text.toStdString();
            EXPECT_EQ(result.channels[i].duration, 0);
            EXPECT_TRUE(result.channels[i].httpAttributes.isEmpty());
        }
    }
}

TEST(TXTPlaylistDecoderTest, FailuresAndTheirErrors)
{
    using Kind = M3UError::Kind;
    const struct {
        QByteArray text;
        std::optional<Kind> error;
    } cases[] = {
        {"", Kind::decodeDataError},
        {"\r\n\n", Kind::decodeDataError},
        {"   \n", Kind::decodeWithEmptyChannelsError},
        {"News,#genre#\nSport,#genre#\n", Kind::decodeWithEmptyChannelsError},
        {"<html>,http://a", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { parseTXT(c.text); }), c.error) << c.text.toStdString();
}

TEST(TXTPlaylistDecoderTest, FixtureAndLineReader)
{
    const auto result = parseTXT(fixture("list.txt"));
    ASSERT_EQ(result.channels.size(), 3);
    EXPECT_EQ(result.channels[1].title, "ZDF");
    EXPECT_EQ(result.channels[1].urlString, "http://stream.example/zdf.m3u8");
    EXPECT_EQ(result.channels[2].attributes.value(u"group-title"), "Sport ");

    // Lines fed one by one give the same channels.
    TXTPlaylistDecoder::LineReader reader;
    for (const QByteArray& line : fixture("list.txt").split('\n'))
        reader.read(std::string_view(line.constData(), size_t(line.size())));
    EXPECT_EQ(reader.channels(), result.channels);

    CollectedDiagnostics collected;
    EXPECT_EQ(testsupport::runTask(TXTPlaylistDecoder(collected.options()).decode(fixture("list.txt"), listUrl)).channels,
              result.channels);
}
