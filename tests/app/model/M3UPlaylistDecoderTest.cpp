#include "DecoderTestSupport.h"

#include "app/model/M3UChannelLink.h"
#include "tests/support/Tasks.h"

#include <gtest/gtest.h>

using namespace modeltest;
using M3U::TextMap;

namespace {

struct ExpectedChannel {
    QString title;
    double duration;
    QString url;
    TextMap attributes;
    TextMap http = {};
};

void expectChannels(const QByteArray& text, const QList<ExpectedChannel>& expected)
{
    const auto result = parseM3U(text);
    ASSERT_EQ(result.channels.size(), expected.size()) << text.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const M3U::Channel& channel = result.channels[i];
        const ExpectedChannel& want = expected[i];
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(channel.index, i);
        EXPECT_EQ(channel.title, want.title);
        EXPECT_EQ(channel.duration, want.duration);
        EXPECT_EQ(channel.urlString, want.url);
        EXPECT_EQ(channel.attributes, want.attributes) << channel.attributes.toJsonText().toStdString();
        EXPECT_EQ(channel.httpAttributes, want.http) << channel.httpAttributes.toJsonText().toStdString();
        EXPECT_FALSE(channel.id || channel.group || channel.datePlayed || channel.playlistId);
        EXPECT_EQ(channel.pIndex, 0);
    }
}

} // namespace

TEST(M3UPlaylistDecoderTest, EntryLines)
{
    const struct {
        QByteArray text;
        QList<ExpectedChannel> channels;
    } cases[] = {
        {"#EXTM3U\n#EXTINF:-1 tvg-id=\"a.de\" tvg-logo=\"http://l/a.png\" group-title=\"News\",Channel A\nhttp://s/a.m3u8\n",
         {{"Channel A", -1, "http://s/a.m3u8", {{"tvg-id", "a.de"}, {"tvg-logo", "http://l/a.png"}, {"group-title", "News"}}}}},
        // CR LF ends read like LF ends.
        {"#EXTM3U\r\n#EXTINF:-1 tvg-id=\"a\",A\r\nhttp://s/a\r\n", {{"A", -1, "http://s/a", {{"tvg-id", "a"}}}}},
        // Unicode line breaks end lines too.
        {"#EXTINF:-1 tvg-id=\"a\",A\u2028http://s/a\xC2\x85", {{"A", -1, "http://s/a", {{"tvg-id", "a"}}}}},
        // No comma, or nothing after the last one: the whole entry is the title, no attributes.
        {"#EXTINF:-1 tvg-id=\"x\"\nhttp://s/x", {{"#EXTINF:-1 tvg-id=\"x\"", -1, "http://s/x", {}}}},
        {"#EXTINF:-1 tvg-id=\"x\",,\nhttp://s/x", {{"#EXTINF:-1 tvg-id=\"x\"", -1, "http://s/x", {}}}},
        // Only blanks after the last comma: an empty title, attributes as usual.
        {"#EXTINF:-1 tvg-id=\"x\",  \nhttp://s/x", {{"", -1, "http://s/x", {{"tvg-id", "x"}}}}},
        // The title follows the first comma outside the quoted values: commas in either stay.
        {"#EXTINF:-1 tvg-name=\"Good, Bad\",The Good, the Bad and the Ugly\nu",
         {{"The Good, the Bad and the Ugly", -1, "u", {{"tvg-name", "Good, Bad"}}}}},
        {"#EXTINF:-1 user-agent=\"Mozilla/5.0 (KHTML,like Gecko)\",T\nu", {{"T", -1, "u", {{"user-agent", "Mozilla/5.0 (KHTML,like Gecko)"}}}}},
        {"#EXTINF:-1 a=\"1\",,T\nu", {{"T", -1, "u", {{"a", "1"}}}}},
        // A quote left open, or no comma outside the quotes: the title is the part after the
        // last comma, and the commas before it separate.
        {"#EXTINF:-1 tvg-name=\"A,B\nu", {{"B", -1, "u", {{"tvg-name", "A"}}}}},
        {"#EXTINF:-1 tvg-name=\"A, B\"\nu", {{"B\"", -1, "u", {{"tvg-name", "A"}}}}},
        // Tabs and no-break spaces inside values become plain spaces; "=" inside a value stays.
        {"#EXTINF:-1 tvg-name=\"A\tB\xC2\xA0" "C\" tvg-url=\"http://x/?a=b\",T\nu",
         {{"T", -1, "u", {{"tvg-name", "A B C"}, {"tvg-url", "http://x/?a=b"}}}}},
        // An unquoted value runs to the next blank; a quote and a space cut a quoted value.
        {"#EXTINF:-1 tvg-id=abc tvg-chno=\"5\",T\nu", {{"T", -1, "u", {{"tvg-id", "abc"}, {"tvg-chno", "5"}}}}},
        {"#EXTINF:-1 tvg-name=\"Say \"hi\" now\",T\nu", {{"T", -1, "u", {{"tvg-name", "Say \"hi"}}}}},
        // A later attribute of the same name wins; parts of "=" alone or with an empty value do no harm.
        {"#EXTINF:-1 a=\"1\" a=\"2\" ==\" b=\" c=\"\",T\nu", {{"T", -1, "u", {{"a", "2"}, {"b", ""}, {"c", ""}}}}},
        // Names of any script, in any order, make a map in text order: U+1F600 before U+FF21.
        {"#EXTINF:-1 \xEF\xBC\xA1=\"1\" \xF0\x9F\x98\x80=\"2\" b=\"3\" \xC3\xA9=\"\xC3\xA9\",T\nu",
         {{"T", -1, "u", {{"\uFF21", "1"}, {"\U0001F600", "2"}, {"b", "3"}, {"\u00E9", "\u00E9"}}}}},
        // Names in a different order from line to line; a value repeated, changed, repeated.
        {"#EXTINF:-1 group-title=\"G\" tvg-id=\"1\",A\nu1\n#EXTINF:-1 tvg-id=\"2\" group-title=\"G\",B\nu2\n"
         "#EXTINF:-1 tvg-name=\"C\" group-title=\"H\",C\nu3\n#EXTINF:-1 group-title=\"H\" tvg-id=\"C\",D\nu4\n",
         {{"A", -1, "u1", {{"group-title", "G"}, {"tvg-id", "1"}}},
          {"B", -1, "u2", {{"tvg-id", "2"}, {"group-title", "G"}}},
          {"C", -1, "u3", {{"tvg-name", "C"}, {"group-title", "H"}}},
          {"D", -1, "u4", {{"group-title", "H"}, {"tvg-id", "C"}}}}},
        {"#EXTINF:-1 x=\xC3\xA9t\xC3\xA9,T\nu", {{"T", -1, "u", {{"x", "\u00E9t\u00E9"}}}}},
        // The URL line keeps its trailing blanks. Leading blanks do not make a line: indented
        // entries and URLs read, and a line of blanks is no URL.
        {"#EXTINF:-1,A\nhttp://s/a  \n", {{"A", -1, "http://s/a  ", {}}}},
        {"    #EXTINF:-1 tvg-id=\"a\",A\n    http://s/a\n \t\n\t#EXTINF:-1,B\n\xC2\xA0\n  \u25CB x\nhttp://s/b",
         {{"A", -1, "http://s/a", {{"tvg-id", "a"}}}, {"B", -1, "http://s/b", {}}}},
        // An unquoted value ends at the first blank, also when that blank follows "=" at once.
        {"#EXTINF:-1 tvg-id= tvg-name=\"x\",T\nu", {{"T", -1, "u", {{"tvg-id", ""}, {"tvg-name", "x"}}}}},
        {"#EXTINF:-1 tvg-id= group-title=G tvg-logo=\"l\",T\nu", {{"T", -1, "u", {{"tvg-id", ""}, {"group-title", "G"}, {"tvg-logo", "l"}}}}},
        {"#EXTINF:-1 tvg-name= \"x y\",T\nu", {{"T", -1, "u", {{"tvg-name", "x y"}}}}},
        // A duration apart from the tag is no part of the first name.
        {"#EXTINF: -1 tvg-id=\"a\",T\nu", {{"T", 0, "u", {{"tvg-id", "a"}}}}},
        {"#EXTINF :-1 tvg-id=\"a\" tvg-name=\"b\",T\nu", {{"T", 0, "u", {{"tvg-id", "a"}, {"tvg-name", "b"}}}}},
        {"#EXTINF:\t-1\ttvg-id=\"a\",T\nu", {{"T", 0, "u", {{"tvg-id", "a"}}}}},
        // A byte-order mark at the start of a later line (lists joined from several files).
        {"\xEF\xBB\xBF#EXTM3U\n#EXTINF:-1,A\nhttp://s/a\n\xEF\xBB\xBF#EXTINF:-1 tvg-id=\"b\",B\n\xEF\xBB\xBFhttp://s/b\n",
         {{"A", -1, "http://s/a", {}}, {"B", -1, "http://s/b", {{"tvg-id", "b"}}}}},
        // A UTF-8 list with one stray byte stays UTF-8; the byte reads as U+FFFD.
        {QByteArray("#EXTINF:-1,") + QByteArray("\xC3\xA9").repeated(99) + "\xE9\nu",
         {{QString(99, QChar(0xE9)) + QChar(QChar::ReplacementCharacter), -1, "u", {}}}},
    };
    for (const auto& c : cases)
        expectChannels(c.text, c.channels);
}

TEST(M3UPlaylistDecoderTest, Durations)
{
    const struct {
        const char* entry;
        double duration;
    } cases[] = {
        {"#EXTINF:-1,T", -1},      {"#EXTINF:120.5,T", 120.5}, {"#EXTINF:0x10,T", 16},   {"#EXTINF:+3 a=\"b\",T", 3},
        {"#EXTINF:,T", 0},         {"#EXTINF,T", 0},           {"#EXTINF:abc,T", 0},     {"#EXTINF: -1,T", 0},
        {"#EXTINF:nan,T", 0},      {"#EXTINF:inf,T", 0},       {"#EXTINF:-infinity,T", 0}, {"#EXTINF:1e400,T", 0},
        {"#EXTINF:5s,T", 0},       {"#EXTINF:a:b:7,T", 7},     {"#EXTINF:1e-3,T", 0.001}, {"#EXTINF:007,T", 7},
        {"#EXTINF:-,T", 0},        {"#EXTINF:+,T", 0},         {"#EXTINF:-12345678901234567,T", -12345678901234567.0},
    };
    for (const auto& c : cases) {
        const auto result = parseM3U(QByteArray(c.entry) + "\nhttp://s/x\n");
        ASSERT_EQ(result.channels.size(), 1) << c.entry;
        EXPECT_EQ(result.channels[0].duration, c.duration) << c.entry;
    }
}

TEST(M3UPlaylistDecoderTest, GroupAndOptionLinesFollowTheirEntry)
{
    const TextMap ua{{"http-user-agent", "Mozilla/5.0 (X11; Linux)"}};
    const struct {
        QByteArray text;
        QList<ExpectedChannel> channels;
    } cases[] = {
        // Options before the entry line apply; the later one of a kind wins.
        {"#EXTVLCOPT:http-referrer=http://a/\n#EXTINF:-1,T\n#EXTVLCOPT:http-referrer=http://b/\n"
         "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux)\n#EXTVLCOPT:network-caching=1000\nu",
         {{"T", -1, "u", {}, {{"http-referrer", "http://b/"}, {"http-user-agent", "Mozilla/5.0 (X11; Linux)"}}}}},
        // One pair of quotes around a whole value is no part of it.
        {"#EXTVLCOPT:http-user-agent=\"Mozilla/5.0 (X11; Linux)\"\n#EXTVLCOPT:http-referrer=\"http://r/\"\n#EXTINF:-1,T\nu",
         {{"T", -1, "u", {}, {{"http-referrer", "http://r/"}, {"http-user-agent", "Mozilla/5.0 (X11; Linux)"}}}}},
        {"#EXTVLCOPT:http-user-agent=\"\"\n#EXTVLCOPT:http-referrer=\"x\n#EXTINF:-1,T\nu",
         {{"T", -1, "u", {}, {{"http-referrer", "\"x"}, {"http-user-agent", ""}}}}},
        // An empty referrer is a value.
        {"#EXTINF:-1,T\n#EXTVLCOPT:http-referrer=\nu", {{"T", -1, "u", {}, {{"http-referrer", ""}}}}},
        // Options followed by a URL line without an entry are dropped there.
        {"#EXTVLCOPT:http-user-agent=X\nhttp://orphan\n#EXTINF:-1,T\nu", {{"T", -1, "u", {}}}},
        // Two entries before one URL: the second wins, options given before either still apply.
        {"#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux)\n#EXTINF:-1 tvg-id=\"1\",One\n#EXTINF:-1 tvg-id=\"2\",Two\nu",
         {{"Two", -1, "u", {{"tvg-id", "2"}}, ua}}},
        // "#EXTGRP" replaces the entry's group; after the URL line it is ignored.
        {"#EXTINF:-1 group-title=\"A\",T\n#EXTGRP: Movies \nu\n#EXTGRP:Late\n#EXTINF:-1,U\nv",
         {{"T", -1, "u", {{"group-title", "Movies"}}}, {"U", -1, "v", {}}}},
        {"#EXTINF:-1,T\n#EXTGRPX\nu", {{"T", -1, "u", {{"group-title", "#EXTGRPX"}}}}},
        // A comment between entry and URL leaves the entry pending.
        {"#EXTINF:-1,T\n# just a note\n#EXT-X-PROGRAM-DATE-TIME:2024\nu", {{"T", -1, "u", {}}}},
        // Lines starting with the white circle are skipped.
        {"#EXTINF:-1,T\n\u25CB http://skipped\nu", {{"T", -1, "u", {}}}},
    };
    for (const auto& c : cases)
        expectChannels(c.text, c.channels);
}

TEST(M3UPlaylistDecoderTest, HeaderLines)
{
    const struct {
        QByteArray text;
        std::optional<EXTM3U> header;
    } cases[] = {
        {"#EXTINF:-1,T\nu", std::nullopt},
        {"#EXTM3U\n#EXTINF:-1,T\nu", std::nullopt},
        {"#EXTM3U catchup=\"append\"\n#EXTM3U x-tvg-url=\"http://b\"\n#EXTM3U url-tvg=\"http://c\"\n#EXTINF:-1,T\nu",
         EXTM3U{"http://b", std::nullopt, std::nullopt}},
        {"#EXTM3U x-tvg-url=\"http://x\" url-tvg=\"http://a\" catchup=\"shift\" catchup-source=\"?s={utc}\"\n#EXTINF:-1,T\nu",
         EXTM3U{"http://a", "shift", "?s={utc}"}},
        // The last occurrence of a key is read; values are not trimmed.
        {"#EXTM3U url-tvg=\"http://a\" url-tvg=\" http://b\"\n#EXTINF:-1,T\nu", EXTM3U{" http://b", std::nullopt, std::nullopt}},
        {"#EXTM3U url-tvg=\"\n#EXTINF:-1,T\nu", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseM3U(c.text).extm3u, c.header) << c.text.toStdString();
}

TEST(M3UPlaylistDecoderTest, FailuresAndTheirErrors)
{
    using Kind = M3UError::Kind;
    const struct {
        QByteArray text;
        std::optional<Kind> error;
    } cases[] = {
        {"", Kind::decodeDataError},
        {"\n\r\n\n", Kind::decodeDataError},
        {"\u25CB a\n\u25CB b", Kind::decodeDataError},
        {"<html>\n#EXTINF:-1,T\nhttp://s/x", Kind::decodeDataFoundHTMLError},
        {"\xEF\xBB\xBF<html><body>", Kind::decodeDataFoundHTMLError},
        {"<HTML>\n#EXTINF:-1,T\nhttp://s/x", std::nullopt},
        {" <html>", Kind::decodeWithEmptyChannelsError},
        {"#EXTM3U\n#EXTINF:-1,T\n", Kind::decodeWithEmptyChannelsError},
        {"\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://g\"\n#EXTINF:-1,T\nhttp://s", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { parseM3U(c.text); }), c.error) << c.text.toStdString();

    try {
        parseM3U("#EXTM3U\n");
        FAIL();
    } catch (const M3UError& error) {
        EXPECT_EQ(error.url(), listUrl);
        EXPECT_EQ(error.message(), "No channels found in playlist for url 'http://lists.example/list.m3u'.");
    }
}

TEST(M3UPlaylistDecoderTest, BodyOverTheSizeLimitIsNotRead)
{
    CollectedDiagnostics collected;
    const QByteArray text = "#EXTINF:-1,T\nhttp://s/x\n";
    EXPECT_EQ(errorOf([&] { M3UPlaylistDecoder(collected.options(text.size() - 1)).parse(text, listUrl); }),
              M3UError::Kind::decodeDataTooLargeError);
    EXPECT_EQ(M3UPlaylistDecoder(collected.options(text.size())).parse(text, listUrl).channels.size(), 1);
    EXPECT_EQ(errorOf([&] { TXTPlaylistDecoder(collected.options(3)).parse("A,http://a", listUrl); }),
              M3UError::Kind::decodeDataTooLargeError);
}

TEST(M3UPlaylistDecoderTest, DiagnosticsCountKeptLinesAndHideCredentials)
{
    QStringList notes;
    parseM3U("\n#EXTM3U\n#EX \"q\"\t\\\n\u25CB\nhttp://me:pw@host/get.php?username=me&password=secret&type=m3u\n#EXTINF:-1,T\nu",
             &notes);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0], R"("[m3u]" "error decode on line 2: #EX \"q\"\t\\")");
    EXPECT_TRUE(notes[1].startsWith(R"("[m3u]" "found line text but not parsed 3: http://host/get.php?username=)"))
        << notes[1].toStdString();
    EXPECT_FALSE(notes[1].contains("secret") || notes[1].contains("pw@")) << notes[1].toStdString();
}

TEST(M3UPlaylistDecoderTest, OtherEncodingsAreDetected)
{
    const auto result = parseM3U(fixture("latin1.m3u"));
    ASSERT_EQ(result.channels.size(), 2);
    EXPECT_EQ(result.channels[0].title, QString::fromUtf8("Café Crème à la télé"));
    EXPECT_EQ(result.channels[0].attributes.value(u"group-title"), QString::fromUtf8("Cafés"));
    EXPECT_EQ(result.channels[0].httpReferrer(), QString::fromUtf8("http://référence.example/"));
    EXPECT_EQ(result.channels[1].title, QString::fromUtf8("Déjà vu été"));
}

TEST(M3UPlaylistDecoderTest, FixtureWithBomCrLfLinksAndGroups)
{
    const QByteArray data = fixture("sample.m3u");
    const auto result = parseM3U(data);
    EXPECT_EQ(result.size, data.size());
    EXPECT_EQ(result.extm3u, (EXTM3U{"http://epg.example/guide.xml.gz", "append", "?utc={utc}"}));
    ASSERT_EQ(result.channels.size(), 3);
    EXPECT_EQ(result.channels[0].httpUserAgent(), QString("Mozilla/5.0"));
    EXPECT_EQ(result.channels[1].title, "Two, the News");
    EXPECT_EQ(result.channels[1].attributes.value(u"group-title"), "Headlines");
    const auto links = M3U::Channel::Link::links(result.channels[1].urlString);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[1].des, "Backup");
    EXPECT_EQ(result.channels[2].duration, 120.5);
    EXPECT_EQ(result.channels[2].index, 2);
}

TEST(M3UPlaylistDecoderTest, DecodeRunsOffTheCallingThread)
{
    CollectedDiagnostics collected;
    const M3UPlaylistDecoder decoder(collected.options());
    const auto result = testsupport::runTask(decoder.decode("#EXTINF:-1,T\nhttp://s/x", listUrl));
    EXPECT_EQ(result.channels.size(), 1);
    EXPECT_THROW(testsupport::runTask(decoder.decode("<html>", listUrl)), M3UError);
}

// A large body is read in stretches side by side; whichever kind of line a cut falls near, the
// channels are those of one reader going through it whole (a read that writes notes does).
TEST(M3UPlaylistDecoderTest, ALargeBodyReadInStretchesGivesTheChannelsOfOneWholeRead)
{
    const std::vector<QByteArray> shapes = {
        "#EXTINF:-1 tvg-id=\"a%1\" group-title=\"News\",Channel %1\nhttp://s.example/%1.ts\n",
        "#EXTINF:-1,Plain %1\r\n#EXTVLCOPT:http-user-agent=Agent %1\r\nhttp://s.example/p%1.ts\r\n",
        "#EXTINF:-1 tvg-logo=\"http://l.example/%1.png\",Caf\xC3\xA9 %1\n#EXTGRP:Films\n  http://s.example/c%1.ts\n",
        "#EXTVLCOPT:http-referrer=http://r.example/%1\n#EXTINF:-1,Referred %1\nhttp://s.example/r%1.ts\n",
        "#EXTINF:-1,No link %1\n#EXTINF:-1,Second %1\nhttp://s.example/d%1.ts\n",
        "http://s.example/stray%1.ts\n\n\n",
        "#EXTM3U x-tvg-url=\"http://g.example/%1.xml\"\n",
    };
    // Mostly entries whose option comes before them, so that a line "#EXTINF" rarely follows a
    // link: a cut before any such line would part an entry from its option.
    QByteArray body = "#EXTM3U\n";
    for (int i = 0; body.size() < 10 * 1024 * 1024; ++i)
        body += QString::fromUtf8(shapes[i % 50 < int(shapes.size()) ? std::size_t(i % 50) : 3]).arg(i).toUtf8();
    const QUrl url(QStringLiteral("http://lists.example/large.m3u"));

    model::DecodeOptions quiet;
    quiet.diagnostics = nullptr;
    model::DecodeOptions noted;
    noted.diagnostics = [](const QString&) {};
    const PlaylistDecodeResult inStretches = M3UPlaylistDecoder(quiet).parse(body, url);
    const PlaylistDecodeResult whole = M3UPlaylistDecoder(noted).parse(body, url);
    ASSERT_GT(whole.channels.size(), 50000);
    ASSERT_EQ(inStretches.channels.size(), whole.channels.size());
    for (qsizetype i = 0; i < whole.channels.size(); ++i)
        ASSERT_EQ(inStretches.channels[i], whole.channels[i]) << i;
    EXPECT_EQ(inStretches, whole);
    ASSERT_TRUE(whole.extm3u);
    EXPECT_EQ(whole.extm3u->tvgURL, u"http://g.example/6.xml");
}
