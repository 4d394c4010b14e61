/*
 * Checks the bytes written for an M3U playlist and for a plain text list, and then reads exports
 * back with the matching decoders to show that nothing important is lost. The encoder groups
 * channels by category before writing, so expected output is in group order, not input order.
 * Exact byte comparisons pin down separators, durations and headers; the round trips cover quoting
 * and commas.
 */
#include "app/model/export/M3UEncoder.h"

#include "app/model/AttributeKeys.h"
#include "app/model/M3UError.h"
#include "app/model/formats/M3UPlaylistDecoder.h"
#include "app/model/formats/TXTPlaylistDecoder.h"
#include "tests/support/PlaylistRecords.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// The defaults describe an ordinary live entry: duration -1 is written as #EXTINF:-1, and pIndex 0
// is neither a favourite nor deleted.
M3U::Channel channel(const QString& title, std::optional<QString> groupTitle, const QString& url, double duration = -1,
                     int pIndex = 0)
{
    M3U::Channel c = testsupport::makeChannel(title, url, groupTitle);
    c.duration = duration;
    c.pIndex = pIndex;
    return c;
}

// Swallows the parser's notes so that they do not clutter the test output.
model::DecodeOptions quiet()
{
    model::DecodeOptions options;
    options.diagnostics = [](const QString&) {};
    return options;
}

// The part of a channel that both formats can carry; a text list has no place for a duration or
// further attributes.
struct Triple {
    QString group;
    QString title;
    QString url;
    bool operator==(const Triple&) const = default;
};

std::vector<Triple> triples(const QList<M3U::Channel>& channels)
{
    std::vector<Triple> list;
    for (const auto& c : channels)
        list.push_back({c.attributes.value(M3U::AttributeKey::groupTitle), c.title, c.urlString});
    return list;
}

// News is interrupted by Movies on purpose, so that writing in input order would give a different
// result from writing by group.
const QList<M3U::Channel> mixed = {
    channel("News 1", QStringLiteral("News"), "http://h/n1", 0),
    channel("Film", QStringLiteral("Movies"), "http://h/f", 10.7, 2), // favourite: written
    channel("Gone", QStringLiteral("News"), "http://h/gone", -1, -1), // recently deleted: skipped
    channel("News 2", QStringLiteral("News"), "http://h/n2", -1),
};

} // namespace

// News 2 moves ahead of Film because News appeared first. The duration 10.7 is cut to 10. Every
// entry starts with a line break and none ends with one, so an export without a header begins with
// an empty line.
TEST(M3UEncoder, WritesM3UGroupedWithoutDeletedChannels)
{
    const QByteArray bytes = M3UEncoder::encode(mixed, M3UExportType::m3uPlaylist);
    EXPECT_EQ(bytes, QByteArray("\n#EXTINF:0 group-title=\"News\",News 1\nhttp://h/n1"
                                "\n#EXTINF:-1 group-title=\"News\",News 2\nhttp://h/n2"
                                "\n#EXTINF:10 group-title=\"Movies\",Film\nhttp://h/f"));
}

// NaN and 1e300 fit no integer and are written as -1, while -10.7 becomes -10, so the fraction is
// cut towards zero and not rounded down.
TEST(M3UEncoder, WritesTheHeaderAndOddDurations)
{
    EXTM3U header;
    header.tvgURL = QStringLiteral("http://h/guide.xml");
    header.catchup = QStringLiteral("default"); // not written
    const QList<M3U::Channel> channels = {
        channel("NaN", std::nullopt, "http://h/a", std::numeric_limits<double>::quiet_NaN()),
        channel("Huge", std::nullopt, "http://h/b", 1e300),
        channel("Neg", std::nullopt, "http://h/c", -10.7),
    };
    const QByteArray bytes = M3UEncoder::encode(channels, M3UExportType::m3uPlaylist, header);
    EXPECT_EQ(bytes, QByteArray("#EXTM3U x-tvg-url=\"http://h/guide.xml\""
                                "\n#EXTINF:-1,NaN\nhttp://h/a\n#EXTINF:-1,Huge\nhttp://h/b\n#EXTINF:-10,Neg\nhttp://h/c"));
    // The header is written even when there are no channels; with neither, the export is empty.
    EXPECT_EQ(M3UEncoder::encode({}, M3UExportType::m3uPlaylist, header), QByteArray("#EXTM3U x-tvg-url=\"http://h/guide.xml\""));
    EXPECT_TRUE(M3UEncoder::encode({}, M3UExportType::m3uPlaylist).isEmpty());
}

// A channel without a group goes under the placeholder name, U+23E4 twice. The group Empty keeps
// its line although its only channel is deleted, whereas in M3U a group appears only through its
// channels. The last line has no line break.
TEST(M3UEncoder, WritesTheTextListWithGroupLines)
{
    QList<M3U::Channel> channels = mixed;
    channels.append(channel("Loose", std::nullopt, "http://h/l"));
    channels.append(channel("Gone too", QStringLiteral("Empty"), "http://h/g2", -1, -1));
    const QByteArray bytes = M3UEncoder::encode(channels, M3UExportType::plainText);
    EXPECT_EQ(bytes, QByteArray("News,#genre#\nNews 1,http://h/n1\nNews 2,http://h/n2\nMovies,#genre#\nFilm,http://h/f\n"
                                "\xE2\x8F\xA4\xE2\x8F\xA4,#genre#\nLoose,http://h/l\nEmpty,#genre#"));
}

TEST(M3UEncoder, ReadingAnExportBackGivesTheSameGroupsTitlesAndUrls)
{
    const QList<M3U::Channel> channels = {
        channel("Één", QStringLiteral("Nieuws"), "http://h/1"), channel("Two", QStringLiteral("Sport"), "http://h/2"),
        channel("Three", QStringLiteral("Nieuws"), "http://h/3"), channel("Four", QStringLiteral("Sport"), "http://h/4"),
    };
    // The groups alternate in the input, so the expected order comes from the grouping itself:
    // One's group first gives addresses 1, 3, 2, 4.
    const std::vector<Triple> expected = triples(M3U::groupCategories(channels)[0].channels() + M3U::groupCategories(channels)[1].channels());
    const QUrl m3uURL(QStringLiteral("file:///export.m3u"));
    const QUrl txtURL(QStringLiteral("file:///export.txt"));
    const auto m3u = M3UPlaylistDecoder(quiet()).parse(M3UEncoder::encode(channels, M3UExportType::m3uPlaylist), m3uURL);
    const auto txt = TXTPlaylistDecoder(quiet()).parse(M3UEncoder::encode(channels, M3UExportType::plainText), txtURL);
    EXPECT_EQ(triples(m3u.channels), expected);
    EXPECT_EQ(triples(txt.channels), expected);
}

// The title starts after the comma that ends the attributes. Neither the first nor the last comma
// of the line would do, since quoted values and the first title contain commas too.
TEST(M3UEncoder, ChannelsWithCommasAndUnquotedValuesReadBackTheSame)
{
    const QByteArray list = "#EXTM3U\n"
                            "#EXTINF:-1 tvg-id=good.bad group-title=\"Films, Westerns\" tvg-name=\"Good, Bad\",The Good, the Bad\n"
                            "http://h/1\n"
                            "#EXTINF:-1 group-title=\"Films, Westerns\" user-agent=\"Mozilla/5.0 (KHTML,like Gecko)\",Two\n"
                            "http://h/2\n";
    const QUrl url(QStringLiteral("file:///list.m3u"));
    const auto read = M3UPlaylistDecoder(quiet()).parse(list, url);
    ASSERT_EQ(read.channels.size(), 2);
    EXPECT_EQ(read.channels[0].title, "The Good, the Bad");
    // An unquoted value ends at the next space.
    EXPECT_EQ(read.channels[0].attributes.value(u"tvg-id"), "good.bad");
    // Whole channels are compared here, not triples, so the other attributes must survive as well.
    // Both channels share a group, so grouping leaves their order alone.
    const auto again = M3UPlaylistDecoder(quiet()).parse(M3UEncoder::encode(read.channels, M3UExportType::m3uPlaylist), url);
    EXPECT_EQ(again.channels, read.channels);
}

// A break inside a title, group, address or attribute would start a new line in the export and
// could pass for an entry of its own. Each break character is replaced by one space, so CR LF
// becomes two.
TEST(M3UEncoder, LineBreaksInsideTextsCannotAddLines)
{
    M3U::Channel sneaky = channel("Evil\r\n#EXTINF:-1,Injected", QStringLiteral("G\nroup"), "http://h/a\nhttp://evil/b");
    sneaky.attributes.insert(QStringLiteral("tvg-logo"), QStringLiteral("x\r\ny\x0B" "z\u2028w"));
    const QString m3u = QString::fromUtf8(M3UEncoder::encode({sneaky}, M3UExportType::m3uPlaylist));
    // One channel without a header has exactly two line breaks, one before #EXTINF and one before
    // the address.
    EXPECT_EQ(m3u.count(QLatin1Char('\n')), 2) << m3u.toStdString();
    EXPECT_TRUE(m3u.contains(QStringLiteral(",Evil  #EXTINF:-1,Injected\n")));
    EXPECT_TRUE(m3u.contains(QStringLiteral("tvg-logo=\"x  y z w\"")));
    const QString txt = QString::fromUtf8(M3UEncoder::encode({sneaky}, M3UExportType::plainText));
    EXPECT_EQ(txt, QStringLiteral("G roup,#genre#\nEvil  #EXTINF:-1,Injected,http://h/a http://evil/b"));
}

TEST(M3UEncoder, RefusesOtherTypes)
{
    // The second type resembles a supported one and the last is a null string; types are not
    // matched loosely.
    for (const QString& type : {QStringLiteral("text/x-csv"), QStringLiteral("public.plain-text"), QString()}) {
        try {
            M3UEncoder::encode(mixed, type);
            ADD_FAILURE() << type.toStdString();
        } catch (const M3UError& error) {
            EXPECT_EQ(error.kind(), M3UError::Kind::encodeTypeUnsupportError);
            EXPECT_EQ(error.message(), "Unsupported encode type.");
        }
    }
}

// Without x-tvg-url there is no header at all, even if other attributes are stored. Once it is
// there, catchup comes along, and attributes that were not stored stay unset.
TEST(M3UEncoder, ExportHeaderNeedsAGuideURL)
{
    M3U::Playlist playlist;
    EXPECT_FALSE(M3UEncoder::exportHeader(playlist));
    playlist.configuration.extm3uAttributes.insert(QStringLiteral("catchup"), QStringLiteral("shift"));
    EXPECT_FALSE(M3UEncoder::exportHeader(playlist));
    playlist.configuration.extm3uAttributes.insert(QStringLiteral("x-tvg-url"), QStringLiteral("http://g"));
    const auto header = M3UEncoder::exportHeader(playlist);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->tvgURL, "http://g");
    EXPECT_EQ(header->catchup, QStringLiteral("shift"));
    EXPECT_FALSE(header->catchupSource);
}
