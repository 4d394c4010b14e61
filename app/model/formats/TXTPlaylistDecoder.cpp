#include "app/model/formats/TXTPlaylistDecoder.h"

#include "app/model/AttributeKeys.h"
#include "app/model/M3UError.h"
#include "app/model/formats/ChannelListCapacity.h"
#include "app/model/formats/PlaylistText.h"
#include "app/model/formats/UrlReference.h"
#include "app/model/formats/Utf8Text.h"

#include "platform/concurrency/RunOffThread.h"

using namespace std::string_view_literals;
namespace utf8 = model::utf8;

namespace {
constexpr std::string_view genreMark = "#genre#"sv;
constexpr std::string_view groupMark = "#group#"sv; // written for "#genre#" in some lists
}

void TXTPlaylistDecoder::LineReader::read(std::string_view line)
{
    // Lists joined from several files carry a byte-order mark at each join.
    if (utf8::startsWith(line, "\xEF\xBB\xBF"sv))
        line.remove_prefix(3);
    // Exactly two parts between commas, empty parts dropped.
    std::string_view parts[2];
    int count = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t comma = line.find(',', at);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        if (end > at) {
            if (count == 2)
                return;
            parts[count++] = line.substr(at, end - at);
        }
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    if (count != 2)
        return;

    if (const std::string_view mark = utf8::trimmed(parts[1]); mark == genreMark || mark == groupMark) {
        // The group name is kept exactly as written, blanks included.
        const QString title = utf8::toQString(parts[0]);
        if (title != lastGroupTitle_ || groupAttributes_.isEmpty()) {
            groupAttributes_ = M3U::TextMap{{M3U::AttributeKey::groupTitle.toString(), title}};
            lastGroupTitle_ = title;
        }
        return;
    }
    const std::string_view url = utf8::trimmed(parts[1]);
    if (!model::isUrlReference(url))
        return;
    M3U::Channel& channel = channels_.emplaceBack();
    channel.index = int(channels_.size() - 1);
    textBlock_.add(channel.title, utf8::trimmed(parts[0]));
    textBlock_.add(channel.urlString, url);
    textBlock_.finish();
    channel.attributes = groupAttributes_; // shared, not copied
}

PlaylistDecodeResult TXTPlaylistDecoder::parse(const QByteArray& data, const QUrl& url) const
{
    if (data.size() > options_.maxBytes)
        throw M3UError::decodeDataTooLarge(options_.maxBytes);
    const QByteArray body = model::playlistText(data, options_.notes);
    std::string_view text(body.constData(), std::size_t(body.size()));
    if (utf8::startsWith(text, "\xEF\xBB\xBF"sv))
        text.remove_prefix(3);

    LineReader reader;
    reader.reserve(model::countOccurrences(text, "\n"sv) + 1);
    bool anyLine = false;
    std::size_t at = 0;
    const std::size_t n = text.size();
    while (at < n) {
        const std::size_t lineEnd = utf8::findLineBreak(text, at);
        const std::string_view line = text.substr(at, lineEnd - at);
        at = lineEnd < n ? lineEnd + utf8::lineBreakLength(text, lineEnd) : n;
        if (line.empty())
            continue;
        anyLine = true;
        reader.read(line);
    }
    if (!anyLine)
        throw M3UError::decodeData();
    if (reader.channels().isEmpty())
        throw M3UError::decodeWithEmptyChannels(url);

    PlaylistDecodeResult result;
    result.size = data.size();
    result.channels = reader.takeChannels();
    return result;
}

QCoro::Task<PlaylistDecodeResult> TXTPlaylistDecoder::decode(QByteArray data, QUrl url) const
{
    return platform::concurrency::runOffThread([decoder = *this, data = std::move(data), url = std::move(url)] {
        return decoder.parse(data, url);
    });
}
