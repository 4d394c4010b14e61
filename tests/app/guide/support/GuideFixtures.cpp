#include "tests/app/guide/support/GuideFixtures.h"

#include <QFile>

#include <lzma.h>
#include <zlib.h>

#include <stdexcept>

namespace guidetest {

QByteArray gzip(const QByteArray& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(qsizetype(stream.total_out));
    return out;
}

QByteArray xz(const QByteArray& data)
{
    QByteArray out(data.size() + data.size() / 2 + 4096, Qt::Uninitialized);
    size_t position = 0;
    if (lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
                                size_t(data.size()), reinterpret_cast<uint8_t*>(out.data()), &position,
                                size_t(out.size())) != LZMA_OK)
        throw std::runtime_error("lzma_easy_buffer_encode");
    out.resize(qsizetype(position));
    return out;
}

QByteArray smallGuide()
{
    QFile file(QStringLiteral(MIRELO_TEST_DATA_DIR "/epg/small.xml"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("small.xml missing");
    return file.readAll();
}

QByteArray generatedGuide(int channels, int programmesPerChannel, const QDateTime& start, int minutes)
{
    QByteArray xml;
    xml.reserve(qsizetype(channels) * programmesPerChannel * 260 + channels * 200);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<tv generator-info-name=\"Bench Generator\" generator-info-url=\"http://generator.test/\">\n";
    for (int c = 0; c < channels; ++c) {
        const QByteArray id = "channel" + QByteArray::number(c) + ".test";
        xml += "  <channel id=\"" + id + "\">\n    <display-name>Channel " + QByteArray::number(c)
            + "</display-name>\n    <icon src=\"http://logo.test/" + QByteArray::number(c) + ".png\"/>\n  </channel>\n";
    }
    const auto stamp = [](const QDateTime& date) {
        return date.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
    };
    for (int c = 0; c < channels; ++c) {
        const QByteArray id = "channel" + QByteArray::number(c) + ".test";
        QDateTime at = start;
        for (int p = 0; p < programmesPerChannel; ++p) {
            const QDateTime next = at.addSecs(minutes * 60);
            xml += "  <programme start=\"" + stamp(at) + "\" stop=\"" + stamp(next) + "\" channel=\"" + id + "\">\n"
                   "    <title lang=\"en\">Programme " + QByteArray::number(p) + " on " + QByteArray::number(c)
                + "</title>\n    <desc lang=\"en\">An episode about topic " + QByteArray::number((c * 31 + p) % 977)
                + " with guests &amp; news from the region, weather and sport.</desc>\n";
            if (p % 10 == 0)
                xml += "    <category>Series</category>\n";
            xml += "  </programme>\n";
            at = next;
        }
    }
    xml += "</tv>\n";
    return xml;
}

} // namespace guidetest
