// Which text a body reads as: UTF-8 with stray bytes stays UTF-8, legacy lists go through
// detection, and no body is lost over its encoding.
#include "DecoderTestSupport.h"

#include "app/model/formats/PlaylistText.h"

#include <gtest/gtest.h>

#include <iconv.h>

using namespace modeltest;

namespace {

constexpr int listChannels = 60;

// A mostly-ASCII list as published: a few titles outside ASCII.
QString publishedList()
{
    QString text = QStringLiteral("#EXTM3U x-tvg-url=\"http://g/epg.xml\"\n");
    for (int i = 0; i < listChannels; ++i) {
        const QString title = i % 10 == 3 ? QStringLiteral("T\u00E9l\u00E9 %1").arg(i) : QStringLiteral("Channel %1").arg(i);
        text += QStringLiteral("#EXTINF:-1 tvg-id=\"c%1\" group-title=\"News\",%2\nhttp://s/%1.m3u8\n").arg(i).arg(title);
    }
    return text;
}

QString asciiList()
{
    QString text = QStringLiteral("#EXTM3U\n");
    for (int i = 0; i < listChannels; ++i)
        text += QStringLiteral("#EXTINF:-1 tvg-id=\"c%1\",Channel %1\nhttp://s/%1.m3u8\n").arg(i);
    return text;
}

enum class Where { start, middle, end };

// `count` copies of `stray`, each before a blank, at the start of the first title, in a title
// half-way down, or in the last URL line.
QByteArray withStrayBytes(const QString& list, char stray, int count, Where where)
{
    QByteArray bytes = list.toUtf8();
    QByteArray insert;
    for (int i = 0; i < count; ++i)
        insert += QByteArray(1, stray) + ' ';
    qsizetype at = 0;
    switch (where) {
    case Where::start:
        at = bytes.indexOf(",") + 1;
        break;
    case Where::middle:
        at = bytes.indexOf(",", bytes.size() / 2) + 1;
        break;
    case Where::end:
        at = bytes.size() - 1;
        break;
    }
    return bytes.insert(at, insert);
}

QByteArray encoded(const QString& text, const char* encoding)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t converter = iconv_open(encoding, "UTF-8");
    EXPECT_NE(converter, iconv_t(-1)) << encoding;
    QByteArray out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    EXPECT_NE(iconv(converter, &in, &inLeft, &outPtr, &outLeft), size_t(-1)) << encoding;
    iconv_close(converter);
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

QStringList titles(const PlaylistDecodeResult& result)
{
    QStringList out;
    for (const M3U::Channel& channel : result.channels)
        out.append(channel.title);
    return out;
}

} // namespace

TEST(PlaylistTextTest, StrayBytesNeverCostAChannel)
{
    const QString published = publishedList();
    const QStringList publishedTitles = titles(parseM3U(published.toUtf8()));
    ASSERT_EQ(publishedTitles.size(), listChannels);
    // 0xE9 is "é" in Latin-1; 0x81 and 0x9D are no character of windows-1252 at all.
    for (const char stray : {'\xE9', '\x81', '\x9D', '\xFF'}) {
        for (const int count : {1, 4}) {
            for (const Where where : {Where::start, Where::middle, Where::end}) {
                SCOPED_TRACE(testing::Message() << "byte " << int(static_cast<unsigned char>(stray)) << ", " << count
                                                << " times, at " << int(where));
                // Titles outside ASCII besides the stray bytes: UTF-8, each stray byte U+FFFD.
                QStringList notes;
                const QByteArray text = model::playlistText(withStrayBytes(published, stray, count, where),
                                                            [&](const QString& note) { notes.append(note); });
                QString expected = QString::fromUtf8(withStrayBytes(published, '\x01', count, where));
                expected.replace(QChar(1), QChar(QChar::ReplacementCharacter));
                EXPECT_EQ(QString::fromUtf8(text), expected);
                EXPECT_TRUE(notes.isEmpty());
                EXPECT_EQ(parseM3U(withStrayBytes(published, stray, count, where)).channels.size(), listChannels);

                // Nothing else outside ASCII: read one way or another, every channel stays and
                // every ASCII title is intact.
                const QStringList ascii = titles(parseM3U(withStrayBytes(asciiList(), stray, count, where)));
                ASSERT_EQ(ascii.size(), listChannels);
                for (int i = 1; i < listChannels - 1; ++i) {
                    const QString title = QStringLiteral("Channel %1").arg(i);
                    EXPECT_TRUE(ascii[i] == title || ascii[i].endsWith(u' ' + title)) << ascii[i].toStdString();
                }
            }
        }
    }
}

TEST(PlaylistTextTest, ListsInALegacyEncodingStillReadThroughDetection)
{
    // Titles joined by "|".
    const struct {
        const char* encoding;
        const char* titles;
    } cases[] = {
        {"WINDOWS-1251", "Первый канал|Россия 1|НТВ Мир|Пятый канал|Культура|Матч ТВ|Домашний|Звезда|Карусель|"
                         "Мультфильмы|Новости 24|Спорт"},
        {"ISO-8859-1", "Télévision Française|Das Erste Österreich|Fußball Live|Première Chaîne|Canal Été|"
                       "Música Española|Økonomi Nyheder|Città Notizie|Génération Séries|Télé Québec|"
                       "Münchner Zeitung|Ciné Frissons"},
        {"WINDOWS-1252", "“Télé” Europe|Œuvres Classiques|Prix en €|Chaîne – Info|Cinéma d’Auteur|Fußball … Live|"
                         "Première Chaîne|Télévision Française|Génération Séries|Télé Québec|Músique Française|"
                         "Ciné Frissons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QStringList expected = QString::fromUtf8(c.titles).split(u'|');
        QString list = QStringLiteral("#EXTM3U\n");
        for (qsizetype i = 0; i < expected.size(); ++i)
            list += QStringLiteral("#EXTINF:-1 tvg-id=\"c%1\",%2\nhttp://s/%1.m3u8\n").arg(i).arg(expected[i]);
        QStringList notes;
        const QByteArray bytes = encoded(list, c.encoding);
        EXPECT_EQ(QString::fromUtf8(model::playlistText(bytes, [&](const QString& note) { notes.append(note); })), list);
        EXPECT_TRUE(notes.isEmpty());
        EXPECT_EQ(titles(parseM3U(bytes)), expected);
    }
}

TEST(PlaylistTextTest, ABodyNoEncodingReadsIsReadAsUtf8WithANote)
{
    // Only bytes that are no character of windows-1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D): no encoding
    // that detection may name converts them all.
    QByteArray body = "Channel,http://s/1\n";
    for (int i = 0; i < 40; ++i)
        body += QByteArray("\x81\x8D\x8F\x90\x9D", 5) + '\n';
    QStringList notes;
    const QByteArray text = model::playlistText(body, [&](const QString& note) { notes.append(note); });
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(text.startsWith("Channel,http://s/1\n\xEF\xBF\xBD"));
    EXPECT_TRUE(notes.front().contains(u"read as UTF-8")) << notes.front().toStdString();
    CollectedDiagnostics collected;
    EXPECT_EQ(TXTPlaylistDecoder(collected.options()).parse(body, listUrl).channels.size(), 1);
    EXPECT_EQ(*collected.lines, notes) << "the reader hands the note to its options' sink";
}
