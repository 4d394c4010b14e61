/*
 * Feeds small XMLTV documents to the parser and checks what it hands over. The fixture writes each
 * document to a temporary file, runs the parser on it and gathers the callbacks into one Parsed
 * value that the tests compare. Tests that need what was delivered before an error, or that throw
 * or stop from inside a callback, use the parser directly. The cases cover text handling, time and
 * zone forms, declared encodings, size limits, entities and how a run ends.
 */
#include "app/guide/records/EPGError.h"
#include "app/guide/xmltv/XMLTVParser.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using EPG::XMLTV::Parser;

namespace {

// What one run delivered, in order of arrival within each list. An empty channel entry stands for
// a channel element without an id, and the two halves of a programme are independent: either may
// be missing.
struct Parsed {
    std::optional<EPG::GeneratorInfo> generator;
    std::vector<std::optional<EPG::Channel>> channels;
    std::vector<std::pair<std::optional<EPG::ProgramInfo>, std::optional<EPG::ProgramDetail>>> programs;
    // Set only by the completion callback, so it tells a run that reached the end from one that
    // was stopped or failed.
    bool completed = false;
};

class XMLTVParserTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so only the newest document exists at a time. The QFile
    // closes when it goes out of scope, which puts the bytes on disk before the parser opens the
    // path. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a
    // value.
    QString write(const QByteArray& xml)
    {
        const QString path = dir.filePath(QStringLiteral("guide.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        return path;
    }

    // If the parser throws, the exception passes through and everything gathered so far is lost.
    // Tests that check records delivered before an error have to hold their own Parsed.
    Parsed parse(const QByteArray& xml)
    {
        Parsed parsed;
        Parser parser(write(xml));
        // One record callback serves channels and programmes, each passing empty values for the
        // parts it does not have.
        parser.parse([&](const EPG::GeneratorInfo& info) { parsed.generator = info; },
                     [&](auto channel, auto info, auto detail) {
                         // A programme with neither part looks like a channel without id.
                         if (info || detail)
                             parsed.programs.emplace_back(info, detail);
                         else
                             parsed.channels.push_back(channel);
                     },
                     [&] { parsed.completed = true; });
        return parsed;
    }

    static QByteArray programme(const QByteArray& attributes, const QByteArray& body)
    {
        return "<tv><programme " + attributes + ">" + body + "</programme></tv>";
    }

    // Supplies valid times and a channel, 12:00 to 13:00 UTC, so that a test can vary the body
    // alone and still get a programme with its info.
    static QByteArray programmeOn(const QByteArray& body)
    {
        return programme(R"(start="20240101200000 +0800" stop="20240101210000 +0800" channel="c1")", body);
    }

    // The test framework builds a new fixture for each test, so each has its own folder, and the
    // destructor removes it.
    QTemporaryDir dir;
};

QDateTime utc(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

TEST_F(XMLTVParserTest, ReadsTheFixtureGuideWithItsGeneratorChannelsAndProgrammes)
{
    QFile fixture(QStringLiteral(MIRELO_TEST_DATA_DIR "/epg/small.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const Parsed parsed = parse(fixture.readAll());

    ASSERT_TRUE(parsed.generator);
    EXPECT_EQ(*parsed.generator, (EPG::GeneratorInfo{"Fixture Generator", "http://generator.test/"}));
    ASSERT_EQ(parsed.channels.size(), 2u);
    // The channel's two leading optionals stay empty, since nothing in the document fills them.
    // The second channel shows that a missing icon stays empty as well.
    EXPECT_EQ(*parsed.channels[0], (EPG::Channel{std::nullopt, std::nullopt, "one.test", "Channel One",
                                                 QStringLiteral("http://logo.test/one.png")}));
    EXPECT_EQ(parsed.channels[1]->icon, std::nullopt);
    ASSERT_EQ(parsed.programs.size(), 3u);
    // The comparison is with a plain ampersand, so entities in the text have been resolved by the
    // time the record is delivered.
    EXPECT_EQ(parsed.programs[0].first->desc, "Headlines & weather");
    EXPECT_EQ(parsed.programs[0].second->categories, QStringList{"News"});
    EXPECT_FALSE(parsed.programs[1].second) << "a programme without extras has no detail";
    EXPECT_TRUE(parsed.completed);
}

TEST_F(XMLTVParserTest, ProgrammeFieldsFollowTheDocumentRules)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString title;
        QString desc;
    };
    // An entity can split a text into several pieces. "A &amp; B" may arrive as "A ", "&" and "
    // B": trimming each piece before joining would give "A&B", while trimming the joined text
    // gives "A & B". Where an element is repeated the later one replaces the earlier, whatever its
    // language.
    const Case cases[] = {
        {"last title wins", R"(<title lang="de">A</title><title lang="en">B</title>)", "B", ""},
        {"text is trimmed", "<title>  \n News \n</title>", "News", ""},
        {"runs are joined before trimming", "<title>A &amp; B</title><desc>x &lt;y&gt; z</desc>", "A & B", "x <y> z"},
        {"CDATA is read", "<title>T</title><desc><![CDATA[ <b>bold</b> & more ]]></desc>", "T", "<b>bold</b> & more"},
        {"character references", "<title>caf&#233; &#x263A;</title>", QString::fromUtf8("caf\u00e9 \u263a"), ""},
        {"last desc wins", "<desc>one</desc><desc>two</desc>", "", "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(programmeOn(c.body));
        ASSERT_EQ(parsed.programs.size(), 1u);
        ASSERT_TRUE(parsed.programs[0].first);
        EXPECT_EQ(parsed.programs[0].first->title, c.title);
        EXPECT_EQ(parsed.programs[0].first->desc, c.desc);
    }
}

TEST_F(XMLTVParserTest, DetailsCollectCategoriesCreditsVideoAndAudio)
{
    // The elements are indented on purpose, so whitespace between them must not end up in any
    // value. The icon has no src and the sub-title is not a collected field, so both must leave
    // the detail as it is.
    const Parsed parsed = parse(programmeOn(R"(
        <category>Film</category><category>Drama</category>
        <credits><director>X</director><actor role="Hero">Y</actor><actor>Z</actor></credits>
        <video><aspect>16:9</aspect><quality>HDTV</quality></video>
        <audio><stereo>stereo</stereo></audio>
        <icon/><sub-title>ignored</sub-title>)"));
    ASSERT_EQ(parsed.programs.size(), 1u);
    const auto& detail = parsed.programs[0].second;
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->categories, (QStringList{"Film", "Drama"}));
    EXPECT_EQ(detail->credits.value("director"), QStringList{"X"});
    // Two actors gather under one key in document order. The role attribute of the first is not
    // part of the value.
    EXPECT_EQ(detail->credits.value("actor"), (QStringList{"Y", "Z"}));
    EXPECT_EQ(detail->video->value("aspect"), "16:9");
    EXPECT_EQ(detail->video->value("quality"), "HDTV");
    EXPECT_EQ(detail->audio->value("stereo"), "stereo");
    EXPECT_FALSE(detail->icon) << "an icon without src changes nothing";
}

TEST_F(XMLTVParserTest, TimesAndChannelDecideWhetherThereIsAProgramme)
{
    // An empty start means that no programme info is expected at all, not an info with an empty
    // date.
    struct Case {
        const char* name;
        QByteArray attributes;
        std::optional<QDateTime> start;
    };
    // This is 1704110400, the same number used with a leading space in a case below. That case is
    // therefore refused for its form, not for the time it names.
    const qint64 noon = utc(2024, 1, 1, 12).toSecsSinceEpoch();
    // Offsets are subtracted to reach UTC: 20:00 at -0130 becomes 21:30, and 10:00 AEDT, eleven
    // hours ahead, becomes 23:00 on the day before. The digits must come in whole fields: 8 give a
    // date and 10 add the hour, so the 9 digits of "202604120" are refused and not rounded down.
    const Case cases[] = {
        {"offset +0800", R"(start="20240101200000 +0800" stop="20240101210000 +0800" channel="c")", utc(2024, 1, 1, 12)},
        {"offset -0130", R"(start="20240101200000 -0130" stop="20240101210000 -0130" channel="c")", utc(2024, 1, 1, 21, 30)},
        {"no offset falls back to the timestamp",
         QByteArray(R"(start="20240101120000" start_timestamp=")") + QByteArray::number(noon)
             + R"(" stop="20240101210000 +0000" channel="c")",
         utc(2024, 1, 1, 12)},
        {"no offset and no timestamp is UTC", R"(start="20240101120000" stop="20240101210000 +0000" channel="c")", utc(2024, 1, 1, 12)},
        {"timestamp with leading space", R"(start_timestamp=" 1704110400" stop="20240101210000 +0000" channel="c")", std::nullopt},
        {"timestamp NaN", R"(start_timestamp="nan" stop="20240101210000 +0000" channel="c")", std::nullopt},
        {"timestamp infinity", R"(start_timestamp="inf" stop="20240101210000 +0000" channel="c")", std::nullopt},
        {"missing channel", R"(start="20240101200000 +0800" stop="20240101210000 +0800")", std::nullopt},
        // Zone names that mean one offset; ambiguous and unknown ones give no time.
        {"zone BST", R"(start="20240715100000 BST" stop="20240715110000 BST" channel="c")", utc(2024, 7, 15, 9)},
        {"the format's own example", R"(start="200007281733 BST" stop="200007281833 BST" channel="c")", utc(2000, 7, 28, 16, 33)},
        {"zone GMT", R"(start="20240115100000 GMT" stop="20240115110000 GMT" channel="c")", utc(2024, 1, 15, 10)},
        {"zone CEST", R"(start="20240715100000 CEST" stop="20240715110000 CEST" channel="c")", utc(2024, 7, 15, 8)},
        {"zone EST", R"(start="20240115100000 EST" stop="20240115110000 EST" channel="c")", utc(2024, 1, 15, 15)},
        {"zone AEDT", R"(start="20240115100000 AEDT" stop="20240115110000 AEDT" channel="c")", utc(2024, 1, 14, 23)},
        {"zone without a blank", R"(start="20240115100000UTC" stop="20240115110000UTC" channel="c")", utc(2024, 1, 15, 10)},
        {"zone CST is ambiguous", R"(start="20240115100000 CST" stop="20240115110000 CST" channel="c")", std::nullopt},
        {"zone IST is ambiguous", R"(start="20240115100000 IST" stop="20240115110000 IST" channel="c")", std::nullopt},
        {"unknown zone", R"(start="20240115100000 XYZ" stop="20240115110000 XYZ" channel="c")", std::nullopt},
        {"zone name too long", R"(start="20240115100000 GMTGMT" stop="20240115110000 GMT" channel="c")", std::nullopt},
        // The shorter forms: hours only, and the date alone.
        {"hours only", R"(start="2026041200 +0800" stop="2026041201 +0800" channel="c")", utc(2026, 4, 11, 16)},
        {"date only", R"(start="20260412 +0000" stop="20260413 +0000" channel="c")", utc(2026, 4, 12, 0)},
        {"date only and a zone name", R"(start="20260412 GMT" stop="20260413 GMT" channel="c")", utc(2026, 4, 12, 0)},
        {"an odd digit", R"(start="202604120 +0000" stop="20260413 +0000" channel="c")", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The category makes sure there is a detail to deliver, so a refused time can be seen to
        // drop the info and nothing else.
        const Parsed parsed = parse(programme(c.attributes, "<title>T</title><category>K</category>"));
        ASSERT_EQ(parsed.programs.size(), 1u);
        EXPECT_TRUE(parsed.programs[0].second) << "the detail is handed over either way";
        // A case with an expected start first asserts that the info exists, because reading
        // through an empty optional is undefined.
        if (c.start) {
            ASSERT_TRUE(parsed.programs[0].first);
            EXPECT_EQ(parsed.programs[0].first->start, *c.start);
        } else {
            EXPECT_FALSE(parsed.programs[0].first);
        }
    }
}

// Guides as they are published: declared encodings, the shorter time forms, programmes without
// a stop, texts beside child elements and icons of other things.
TEST_F(XMLTVParserTest, GuidesAsPublished)
{
    // One line per programme handed over with its info: channel, start-stop (UTC), title, then the
    // description, icon and credits when there are any.
    const auto summary = [](const EPG::ProgramInfo& info, const std::optional<EPG::ProgramDetail>& detail) {
        // Converts to UTC before formatting, so the expected lines do not depend on the time zone
        // of the machine or of the parsed value.
        const auto time = [](const QDateTime& date) { return date.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")); };
        QString line = info.channelId + ' ' + time(info.start) + '-' + time(info.stop) + ' ' + info.title;
        if (!info.desc.isEmpty())
            line += " desc=" + info.desc;
        if (detail && detail->icon)
            line += " icon=" + *detail->icon;
        // Only one case has credits, and with a single key, so the order in which keys are visited
        // does not affect any expected line.
        if (detail)
            for (auto it = detail->credits.begin(); it != detail->credits.end(); ++it)
                line += ' ' + it.key() + '=' + it.value().join('/');
        return line;
    };
    const QByteArray hour = R"(start="20240101120000 +0000" stop="20240101130000 +0000" channel="c")";
    // The copy matters: QByteArray::replace changes the array it is called on, and hour is used
    // again by the cases below.
    const QByteArray hourOnD = QByteArray(hour).replace("channel=\"c\"", "channel=\"d\"");
    // The single-byte encodings use bytes that tell them apart from Latin-1: 0x80 is the euro sign
    // in windows-1252, and 0xA4 is the euro sign in ISO-8859-15. In the case without stops, A is
    // held back until B starts at 12:30, so the programme on channel d is delivered before it. C
    // has no successor and never appears. Text inside a child element, such as the image link in
    // an actor, is not mixed into its parent's text.
    const struct {
        const char* name;
        QByteArray xml;
        QStringList programmes;
    } cases[] = {
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><tv><programme " + hour + "><title>Caf\xE9 \x80</title></programme></tv>",
         {QString::fromUtf8("c 20240101120000-20240101130000 Café €")}},
        {"KOI8-R", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><tv><programme " + hour + "><title>\xF0\xD2\xC9\xD7\xC5\xD4</title></programme></tv>",
         {QString::fromUtf8("c 20240101120000-20240101130000 Привет")}},
        {"ISO-8859-15", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><tv><programme " + hour + "><title>\xA4</title></programme></tv>",
         {QString::fromUtf8("c 20240101120000-20240101130000 €")}},
        {"seconds and offset left out", programme(R"(start="20030216130000" stop="200302161400" channel="c")", "<title>T</title>"),
         {"c 20030216130000-20030216140000 T"}},
        {"offset after a blank or not", programme(R"(start="200204201725 +0100" stop="200204201825+0100" channel="c")", "<title>T</title>"),
         {"c 20020420162500-20020420172500 T"}},
        {"no stop: until the next programme of the channel; the last is dropped",
         "<tv><programme start=\"20240101120000 +0000\" channel=\"c\"><title>A</title><category>K</category></programme>"
         "<programme " + hourOnD + "><title>X</title></programme>"
         "<programme start=\"20240101123000 +0000\" stop=\"20240101130000 +0000\" channel=\"c\"><title>B</title></programme>"
         "<programme start=\"20240101130000 +0000\" channel=\"c\"><title>C</title></programme></tv>",
         {"d 20240101120000-20240101130000 X", "c 20240101120000-20240101123000 A", "c 20240101123000-20240101130000 B"}},
        {"each element keeps its own text",
         programme(hour, "<title>T</title><desc>Hello <br/>world</desc>"
                         "<credits><actor>Ryan Lee<image>https://img.test/p.jpg</image></actor></credits>"),
         {"c 20240101120000-20240101130000 T desc=Hello world actor=Ryan Lee"}},
        {"only the programme's own icon",
         programme(hour, "<title>T</title><icon src=\"http://img.test/p.png\"/>"
                         "<star-rating><value>3/5</value><icon src=\"http://img.test/star.png\"/></star-rating>"),
         {"c 20240101120000-20240101130000 T icon=http://img.test/p.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.xml);
        // Completion is expected in every case, even where the last programme was dropped for want
        // of a stop.
        EXPECT_TRUE(parsed.completed);
        QStringList programmes;
        // Programmes delivered without info are passed over, since summary needs one. The
        // comparison of the whole list also fixes the order of delivery.
        for (const auto& [info, detail] : parsed.programs)
            if (info)
                programmes << summary(*info, detail);
        EXPECT_EQ(programmes, c.programmes);
    }
    // A declared encoding of more than one byte a character is still refused.
    EXPECT_THROW(parse("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><tv/>"), EPGError);
}

// A text node of any size costs at most the cap, cut where a character starts.
TEST_F(XMLTVParserTest, ElementTextsAreCut)
{
    // The two bytes of the accented letter sit on either side of the cap: the first is the last
    // byte that fits and the second is one too many. Cutting at exactly maxTextBytes would split
    // the letter. A further 1 MiB of text makes the node far larger than the cap.
    const QByteArray long_ = QByteArray(Parser::maxTextBytes - 1, 'a') + "\xC3\xA9" + QByteArray(1 << 20, 'b');
    const Parsed parsed = parse(programmeOn("<title>T</title><desc>" + long_ + "</desc>"));
    ASSERT_EQ(parsed.programs.size(), 1u);
    ASSERT_TRUE(parsed.programs[0].first);
    // The split letter is dropped whole, so the result is one byte shorter than the cap and
    // contains only the leading run.
    EXPECT_EQ(parsed.programs[0].first->desc, QString(qsizetype(Parser::maxTextBytes - 1), 'a'));
}

TEST_F(XMLTVParserTest, ChannelWithoutIdAndGeneratorFallbacks)
{
    // With no generator-info-name the parser falls back to info-name and info-url. An empty URL is
    // kept as an empty string and does not discard the generator, whereas an empty name does, as
    // the second document shows.
    const Parsed parsed = parse(R"(<tv info-name="Alt" info-url=""><channel><display-name>No id</display-name></channel></tv>)");
    ASSERT_TRUE(parsed.generator);
    EXPECT_EQ(*parsed.generator, (EPG::GeneratorInfo{"Alt", ""}));
    ASSERT_EQ(parsed.channels.size(), 1u);
    // The channel is still reported, as an empty value, so the list has one entry with nothing in
    // it.
    EXPECT_FALSE(parsed.channels[0]);

    const Parsed nameless = parse(R"(<tv generator-info-name="" generator-info-url="u"/>)");
    EXPECT_FALSE(nameless.generator) << "an empty generator name is no generator";
}

TEST_F(XMLTVParserTest, MalformedDocumentEndsWithAnErrorAfterEarlierRecords)
{
    Parsed parsed;
    // The programme is closed by the wrong tag, after a complete channel. The error therefore
    // comes once one record has already been delivered.
    Parser parser(write(R"(<tv><channel id="a"><display-name>A</display-name></channel><programme></tv>)"));
    try {
        // The generator callback is left empty, and the parser accepts that. Parsed lives outside
        // the try block so that it can be read after the exception.
        parser.parse({}, [&](auto channel, auto, auto) { parsed.channels.push_back(channel); },
                     [&] { parsed.completed = true; });
        FAIL() << "a malformed document must fail";
    } catch (const EPGError& error) {
        EXPECT_EQ(error.kind(), EPGError::Kind::malformedXMLTV);
    }
    // Records delivered before the error are not taken back. A caller that stores them as they
    // come has to rely on the missing completion call, or on the exception, to know that the guide
    // is not whole.
    EXPECT_EQ(parsed.channels.size(), 1u);
    EXPECT_FALSE(parsed.completed);
}

TEST_F(XMLTVParserTest, EntityExpansionIsBoundedAndExternalEntitiesAreNotLoaded)
{
    QByteArray laughs = R"(<?xml version="1.0"?><!DOCTYPE tv [<!ENTITY l0 "lollollollollollollollollollol">)";
    // Each entity repeats the one below it ten times, so the single reference to l9 would expand
    // to 10^9 copies of l0. The document itself stays tiny, so a limit on file size would not
    // catch it.
    for (int i = 1; i <= 9; ++i)
        laughs += QByteArray("<!ENTITY l") + QByteArray::number(i) + " \"" + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    laughs += "]><tv><programme channel=\"c\"><title>&l9;</title></programme></tv>";
    EXPECT_THROW(parse(laughs), EPGError);

    // The file is real and readable by this process. If its text is absent from the title, that is
    // because the entity was not loaded and not because the path was wrong.
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SECRET");
    file.close();
    // mid(4) drops the opening <tv> that programmeOn adds, because the document type has to come
    // before the root element and a <tv> is already written after it.
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE tv [<!ENTITY x SYSTEM \"file://" + secret.toUtf8()
        + "\">]><tv>" + programmeOn("<title>&x;</title>").mid(4);
    // Unlike the nested entities, this document is not refused: it parses and yields its
    // programme, only without the file's content.
    const Parsed parsed = parse(external);
    ASSERT_EQ(parsed.programs.size(), 1u);
    EXPECT_FALSE(parsed.programs[0].first->title.contains("SECRET"));
}

TEST_F(XMLTVParserTest, FailingBlocksDoNotStopReadingAndStopEndsEarly)
{
    const QByteArray xml = R"(<tv><channel id="a"/><channel id="b"/><channel id="c"/></tv>)";
    int calls = 0;
    bool completed = false;
    Parser failing(write(xml));
    // The callback throws for each of the three channels. The parser goes on reading and still
    // reports completion, so completion alone does not prove that every record was stored.
    failing.parse({}, [&](auto, auto, auto) { ++calls; throw std::runtime_error("store failed"); }, [&] { completed = true; });
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(completed);

    calls = 0;
    completed = false;
    Parser stopping(write(xml));
    // stop() is called from inside the record callback, while parse() is still running. It takes
    // effect before the next record, so one call is made out of three, and the completion callback
    // is skipped without an exception.
    stopping.parse({}, [&](auto, auto, auto) { ++calls; stopping.stop(); }, [&] { completed = true; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(completed);
}

TEST_F(XMLTVParserTest, UnreadableFileFails)
{
    // The folder exists but nothing was written under this name. All three callbacks are empty, so
    // the EPGError must come from opening the file and not from a record.
    Parser parser(dir.filePath(QStringLiteral("missing.xml")));
    EXPECT_THROW(parser.parse({}, {}, {}), EPGError);
}

} // namespace
