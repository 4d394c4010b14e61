#include "app/model/export/M3UEncoder.h"

#include "app/model/AttributeKeys.h"
#include "app/model/M3UError.h"

#include <cmath>
#include <limits>

namespace {

const QString extinfPrefix = QStringLiteral("#EXTINF:");
const QString extm3uPrefix = QStringLiteral("#EXTM3U");
const QString genreSuffix = QStringLiteral(",#genre#");

// Every character the playlist readers end a line at: LF, VT, FF, CR, NEL, LS, PS.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString oneLine(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !isLineBreak(text[i]))
        ++i;
    if (i == text.size())
        return text; // the usual case: shared, not copied
    QString flat = text;
    for (; i < flat.size(); ++i)
        if (isLineBreak(flat[i]))
            flat[i] = QLatin1Char(' ');
    return flat;
}

QString attributeText(const QString& key, const QString& value)
{
    return oneLine(key) + QLatin1String("=\"") + oneLine(value) + QLatin1Char('"');
}

// Toward zero; a duration with no whole-number form (NaN, infinite, out of range) is written
// as -1, the unknown length.
qint64 wholeSeconds(double duration)
{
    if (!std::isfinite(duration))
        return -1;
    const double truncated = std::trunc(duration);
    if (truncated < double(std::numeric_limits<qint64>::min()) || truncated >= double(std::numeric_limits<qint64>::max()))
        return -1;
    return qint64(truncated);
}

bool isSkipped(const M3U::Channel& channel)
{
    return channel.pIndex == -1;
}

} // namespace

QString M3UPlaylistEncoder::headerLine(const QString& tvgURL)
{
    return extm3uPrefix + QLatin1Char(' ') + attributeText(M3U::AttributeKey::xTvgUrl.toString(), tvgURL);
}

QString M3UPlaylistEncoder::extinfEntry(const M3U::Channel& channel)
{
    QString entry = extinfPrefix + QString::number(wholeSeconds(channel.duration));
    for (const auto& [key, value] : channel.attributes) {
        entry += QLatin1Char(' ');
        entry += attributeText(key, value);
    }
    entry += QLatin1Char(',');
    entry += oneLine(channel.title);
    entry += QLatin1Char('\n');
    entry += oneLine(channel.urlString);
    return entry;
}

QByteArray M3UPlaylistEncoder::encode(const QList<M3U::Category>& categories, const std::optional<EXTM3U>& header) const
{
    QString text = header ? headerLine(header->tvgURL) : QString();
    for (const M3U::Category& category : categories)
        for (const M3U::Collection& collection : category.collections)
            for (const M3U::Channel& channel : collection.channels) {
                if (isSkipped(channel))
                    continue;
                text += QLatin1Char('\n');
                text += extinfEntry(channel);
            }
    return text.toUtf8();
}

QByteArray TXTPlaylistEncoder::encode(const QList<M3U::Category>& categories) const
{
    QStringList lines;
    for (const M3U::Category& category : categories) {
        lines.append(oneLine(category.name()) + genreSuffix);
        for (const M3U::Collection& collection : category.collections)
            for (const M3U::Channel& channel : collection.channels)
                if (!isSkipped(channel))
                    lines.append(oneLine(channel.title) + QLatin1Char(',') + oneLine(channel.urlString));
    }
    return lines.join(QLatin1Char('\n')).toUtf8();
}

bool M3UEncoder::isSupportedType(const QString& type)
{
    return type == M3UExportType::plainText || type == M3UExportType::m3uPlaylist;
}

QByteArray M3UEncoder::encode(const QList<M3U::Channel>& channels, const QString& type, const std::optional<EXTM3U>& header)
{
    if (!isSupportedType(type))
        throw M3UError::encodeTypeUnsupport();
    const QList<M3U::Category> categories = M3U::groupCategories(channels);
    if (type == M3UExportType::plainText)
        return TXTPlaylistEncoder().encode(categories);
    return M3UPlaylistEncoder().encode(categories, header);
}

std::optional<EXTM3U> M3UEncoder::exportHeader(const M3U::Playlist& playlist)
{
    const M3U::TextMap& attributes = playlist.configuration.extm3uAttributes;
    const std::optional<QString> tvgURL = attributes.find(M3U::AttributeKey::xTvgUrl);
    if (!tvgURL)
        return std::nullopt;
    EXTM3U header;
    header.tvgURL = *tvgURL;
    header.catchup = attributes.find(M3U::AttributeKey::catchup);
    header.catchupSource = attributes.find(M3U::AttributeKey::catchupSource);
    return header;
}
