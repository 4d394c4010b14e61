#include "app/model/formats/M3UPlaylistDecoder.h"

#include "app/model/AttributeKeys.h"
#include "app/model/EXTVLCOPT.h"
#include "app/model/M3UError.h"
#include "app/model/formats/ChannelListCapacity.h"
#include "app/model/formats/PlaylistDiagnostic.h"
#include "app/model/formats/PlaylistText.h"
#include "app/model/formats/StringInterner.h"
#include "app/model/formats/TextBlock.h"
#include "app/model/formats/Utf8Text.h"

#include "platform/concurrency/RunOffThread.h"
#include "platform/net/RedactedText.h"

#include <QThread>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

using namespace std::string_view_literals;
namespace utf8 = model::utf8;

namespace {

namespace Tag {
constexpr std::string_view header = "#EXTM3U"sv;
constexpr std::string_view entry = "#EXTINF"sv;
constexpr std::string_view group = "#EXTGRP"sv;
constexpr std::string_view groupWithColon = "#EXTGRP:"sv;
constexpr std::string_view option = "#EXTVLCOPT:"sv;
constexpr std::string_view html = "<html>"sv;
constexpr std::string_view skippedLineMark = "\u25CB"sv; // "○"
} // namespace Tag

constexpr std::string_view referrerOption = "http-referrer="sv;
constexpr std::string_view userAgentOption = "http-user-agent="sv;
constexpr std::string_view groupTitleKey = "group-title"sv;
constexpr std::string_view quoteSpace = "\" "sv;

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF"sv;

std::string_view withoutByteOrderMark(std::string_view text)
{
    return utf8::startsWith(text, byteOrderMark) ? text.substr(byteOrderMark.size()) : text;
}

// The value of `key="…"` on a header line: the text after the last occurrence, up to its next
// double quote. Nothing when the key is not there or nothing follows it.
std::optional<std::string_view> headerValue(std::string_view line, std::string_view key)
{
    std::string separator(key);
    separator += "=\"";
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t found = line.find(separator, from);
        const std::string_view part = line.substr(from, found == std::string_view::npos ? std::string_view::npos : found - from);
        if (!part.empty())
            parts.push_back(part);
        if (found == std::string_view::npos)
            break;
        from = found + separator.size();
    }
    if (parts.size() < 2)
        return std::nullopt;
    std::string_view last = parts.back();
    while (!last.empty()) {
        const std::size_t quote = last.find('"');
        const std::string_view piece = last.substr(0, quote);
        if (!piece.empty())
            return piece;
        if (quote == std::string_view::npos)
            break;
        last.remove_prefix(quote + 1);
    }
    return std::nullopt;
}

std::optional<EXTM3U> readHeader(std::string_view line)
{
    auto guide = headerValue(line, "url-tvg"sv);
    if (!guide)
        guide = headerValue(line, "x-tvg-url"sv);
    if (!guide)
        return std::nullopt;
    EXTM3U header;
    header.tvgURL = utf8::toQString(*guide);
    if (auto catchup = headerValue(line, "catchup"sv))
        header.catchup = utf8::toQString(*catchup);
    if (auto source = headerValue(line, "catchup-source"sv))
        header.catchupSource = utf8::toQString(*source);
    return header;
}

// One M3U read. Views kept between lines point into the body (which outlives the read) or into
// `scratch_`, which only the next entry line rewrites, and that line replaces the entry anyway.
class M3UReader {
public:
    // `part` is the stretch of the body this reader reads; values inside `body` are kept as views.
    M3UReader(const model::DecodeOptions& options, std::string_view body, std::string_view part, QStringList secrets)
        : options_(options), secrets_(std::move(secrets)), interner_(body)
    {
        channels_.reserve(model::countOccurrences(part, Tag::entry));
    }

    void readLine(std::string_view line, qsizetype lineNumber)
    {
        if (line.front() != '#') {
            if (hasEntry_)
                produceChannel(line);
            else
                diagnose(u"found line text but not parsed ", lineNumber, line);
            hasEntry_ = false;
            options_list_.clear();
        } else if (utf8::startsWith(line, Tag::header)) {
            if (!header_)
                header_ = readHeader(line);
        } else if (utf8::startsWith(line, Tag::entry)) {
            readEntry(line);
        } else if (utf8::startsWith(line, Tag::group)) {
            readGroup(line);
        } else if (utf8::startsWith(line, Tag::option)) {
            readOption(line);
        } else {
            diagnose(u"error decode on line ", lineNumber, line);
        }
    }

    std::optional<EXTM3U> header() const { return header_; }
    // The channels read since the last call; their indexes go on counting.
    QList<M3U::Channel> takeChannels() { return std::move(channels_); }
    qsizetype waitingChannels() const { return channels_.size(); }
    qsizetype producedChannels() const { return produced_; }

private:
    enum class OptionKind { referrer, userAgent };
    enum class CommasInValues { kept, separate };
    struct Attribute {
        std::string_view key;
        std::string_view value;
        int slot = -1;
    };

    void diagnose(QStringView prefix, qsizetype lineNumber, std::string_view line) const
    {
        if (options_.diagnostics)
            options_.diagnostics(model::playlistDiagnostic(u"[m3u]", model::lineMessage(prefix, lineNumber, line), secrets_));
    }

    void setAttribute(std::string_view key, std::string_view value)
    {
        const int slot = interner_.slot(key);
        for (Attribute& attribute : attributes_) {
            if (slot >= 0 ? attribute.slot == slot : attribute.key == key) {
                attribute.value = value;
                return;
            }
        }
        attributes_.push_back({key, value, slot});
    }

    void readEntry(std::string_view line)
    {
        // Trailing commas separate nothing. Without another comma the whole entry is the title;
        // otherwise the title follows the first comma outside the quoted values, and commas
        // inside those stay. A quote left open falls back to the older reading: the title is
        // the part after the last comma and every comma before it separates. With one comma,
        // the usual entry, both readings agree.
        std::size_t end = line.size();
        while (end > 0 && line[end - 1] == ',')
            --end;
        const std::size_t firstComma = line.find(',');
        attributes_.clear();
        if (firstComma >= end) {
            title_ = utf8::trimmed(line.substr(0, end));
        } else {
            const std::size_t lastComma = line.rfind(',', end - 1);
            const std::size_t separator = lastComma == firstComma ? firstComma : titleSeparator(line, end);
            if (separator < end) {
                std::size_t titleStart = separator;
                while (line[titleStart] == ',')
                    ++titleStart;
                title_ = utf8::trimmed(line.substr(titleStart, end - titleStart));
                readAttributes(line.substr(0, separator), CommasInValues::kept);
            } else {
                title_ = utf8::trimmed(line.substr(lastComma + 1, end - lastComma - 1));
                readAttributes(line.substr(0, lastComma), CommasInValues::separate);
            }
        }
        duration_ = readDuration(line.substr(0, firstComma));
        hasEntry_ = true;
    }

    // The first comma before `end` that lies outside every value opened by `="`; `end` when
    // there is none or a value stays open past it.
    static std::size_t titleSeparator(std::string_view line, std::size_t end)
    {
        bool inValue = false;
        for (std::size_t i = utf8::findEither(line, 0, ',', '"'); i < end; i = utf8::findEither(line, i + 1, ',', '"')) {
            if (line[i] == ',') {
                if (!inValue)
                    return i;
            } else if (inValue) {
                inValue = false;
            } else if (i > 0 && line[i - 1] == '=') {
                inValue = true;
            }
        }
        return end;
    }

    static double readDuration(std::string_view firstPart)
    {
        std::size_t i = 0;
        while (i < firstPart.size() && utf8::blankLength(firstPart, i) == 0)
            ++i;
        std::string_view tag = firstPart.substr(0, i);
        const std::size_t colon = tag.rfind(':');
        if (colon != std::string_view::npos)
            tag.remove_prefix(colon + 1);
        return utf8::durationValue(tag);
    }

    void readAttributes(std::string_view region, CommasInValues commas)
    {
        // The attribute text without its first blank-separated component (the tag and the
        // duration), every blank written as one space; so is every run of commas when commas
        // separate.
        const bool commasSeparate = commas == CommasInValues::separate;
        while (!region.empty() && region.back() == ',')
            region.remove_suffix(1);
        std::size_t i = 0;
        const std::size_t n = region.size();
        bool found = false;
        while (i < n) {
            if (region[i] == ',' && commasSeparate) {
                while (i < n && region[i] == ',')
                    ++i;
                found = true;
                break;
            }
            if (const std::size_t blank = utf8::blankLength(region, i)) {
                i += blank;
                found = true;
                break;
            }
            ++i;
        }
        if (!found)
            return;
        const std::string_view rest = region.substr(i);
        std::size_t special = utf8::findCommaTabOrWide(rest, 0);
        std::string_view text = rest;
        if (special < rest.size()) {
            // The rewritten text is never longer than the region. Runs without commas, tabs or
            // multi-byte characters stay as they are.
            scratch_.resize(rest.size());
            char* out = scratch_.data();
            std::size_t j = 0;
            while (true) {
                std::memcpy(out, rest.data() + j, special - j);
                out += special - j;
                j = special;
                if (j == rest.size())
                    break;
                if (rest[j] == ',' && commasSeparate) {
                    while (j < rest.size() && rest[j] == ',')
                        ++j;
                    *out++ = ' ';
                } else if (const std::size_t blank = utf8::blankLength(rest, j)) {
                    *out++ = ' ';
                    j += blank;
                } else {
                    *out++ = rest[j++];
                }
                special = utf8::findCommaTabOrWide(rest, j);
            }
            scratch_.resize(std::size_t(out - scratch_.data()));
            text = scratch_;
        }
        std::size_t from = 0;
        while (from < text.size()) {
            const std::size_t found = utf8::findPair(text, from, quoteSpace);
            const std::string_view part = text.substr(from, found - from);
            if (!part.empty() && part.find('=') != std::string_view::npos)
                readAttribute(part);
            if (found == text.size())
                break;
            from = found + quoteSpace.size();
        }
    }

    void readAttribute(std::string_view part)
    {
        // A quoted value runs to the end of the part; an unquoted one to the next blank, and the
        // rest of the part may hold further attributes.
        while (true) {
            while (!part.empty() && part.front() == '=')
                part.remove_prefix(1);
            std::string_view keyText = part;
            std::string_view valueText = part;
            if (const std::size_t equals = part.find('='); equals != std::string_view::npos) {
                keyText = part.substr(0, equals);
                valueText = part.substr(equals + 1);
            }
            std::string_view key = utf8::trimmed(keyText);
            // A name has no blank: what stands before one is the duration written apart from
            // the tag ("#EXTINF: -1 tvg-id=…") or other stray text, never part of the name.
            if (const std::size_t blank = key.rfind(' '); blank != std::string_view::npos)
                key.remove_prefix(blank + 1);
            // A part of equals signs alone names nothing.
            if (key.empty())
                return;
            std::string_view value = utf8::trimmed(valueText);
            std::string_view rest;
            if (!value.empty() && value.front() == '"') {
                value.remove_prefix(1);
            } else if (!valueText.empty() && utf8::blankLength(valueText, 0) != 0) {
                // An unquoted value ends at the first blank, so one right after "=" leaves it
                // empty ("tvg-id= tvg-name=…").
                rest = value;
                value = value.substr(0, 0);
            } else if (const std::size_t blank = value.find(' '); blank != std::string_view::npos) {
                rest = value.substr(blank + 1);
                value = value.substr(0, blank);
            }
            if (!value.empty() && value.back() == '"')
                value.remove_suffix(1);
            setAttribute(key, value);
            if (rest.find('=') == std::string_view::npos)
                return;
            part = rest;
        }
    }

    void readGroup(std::string_view line)
    {
        std::string_view value = utf8::startsWith(line, Tag::groupWithColon) ? line.substr(Tag::groupWithColon.size()) : line;
        if (hasEntry_)
            setAttribute(groupTitleKey, utf8::trimmed(value));
    }

    void readOption(std::string_view line)
    {
        const std::string_view option = utf8::trimmed(line.substr(Tag::option.size()));
        if (utf8::startsWith(option, referrerOption))
            options_list_.push_back({OptionKind::referrer, unquoted(option.substr(referrerOption.size()))});
        else if (utf8::startsWith(option, userAgentOption))
            options_list_.push_back({OptionKind::userAgent, unquoted(option.substr(userAgentOption.size()))});
    }

    // Published lists quote user agents, which hold blanks; the quotes are no part of the header.
    static std::string_view unquoted(std::string_view value)
    {
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            return value.substr(1, value.size() - 2);
        return value;
    }

    void produceChannel(std::string_view urlLine)
    {
        M3U::Channel& channel = channels_.emplaceBack();
        channel.index = int(produced_++);
        channel.duration = duration_;
        textBlock_.add(channel.title, title_);
        textBlock_.add(channel.urlString, urlLine);
        if (attributes_.empty()) {
            textBlock_.finish();
        } else {
            // Placed in key order here, so the map takes them without comparing texts.
            const bool allNamed = std::all_of(attributes_.begin(), attributes_.end(),
                                              [](const Attribute& attribute) { return attribute.slot >= 0; });
            if (allNamed) {
                // A handful of names, mostly in the order of the line before: insertion sort.
                for (std::size_t i = 1; i < attributes_.size(); ++i) {
                    const Attribute moving = attributes_[i];
                    const int rank = interner_.rank(moving.slot);
                    std::size_t j = i;
                    for (; j > 0 && interner_.rank(attributes_[j - 1].slot) > rank; --j)
                        attributes_[j] = attributes_[j - 1];
                    attributes_[j] = moving;
                }
            }
            QList<M3U::TextMap::Entry> entries(qsizetype(attributes_.size()));
            M3U::TextMap::Entry* const entry = entries.data();
            for (std::size_t i = 0; i < attributes_.size(); ++i) {
                const Attribute& attribute = attributes_[i];
                entry[i].first = interner_.name(attribute.slot, attribute.key);
                // Lists often repeat the title as "tvg-name": the channel then holds one text.
                if (attribute.value == title_)
                    continue;
                if (const QString* known = interner_.find(attribute.slot, attribute.value))
                    entry[i].second = *known;
                else
                    textBlock_.add(entry[i].second, attribute.value);
            }
            textBlock_.finish();
            for (std::size_t i = 0; i < attributes_.size(); ++i) {
                const Attribute& attribute = attributes_[i];
                if (attribute.value == title_)
                    entry[i].second = channel.title;
                else
                    interner_.remember(attribute.slot, attribute.value, entry[i].second);
            }
            channel.attributes = allNamed ? M3U::TextMap::fromSortedDistinctEntries(std::move(entries))
                                          : M3U::TextMap::fromDistinctEntries(std::move(entries));
        }
        for (const auto& [kind, value] : options_list_) {
            const std::string_view key = kind == OptionKind::referrer ? "http-referrer"sv : "http-user-agent"sv;
            const int slot = interner_.slot(key);
            channel.httpAttributes.insert(interner_.name(slot, key), interner_.value(slot, value));
        }
    }

    const model::DecodeOptions& options_;
    const QStringList secrets_; // of the playlist's own account, hidden in the notes
    std::optional<EXTM3U> header_;
    bool hasEntry_ = false;
    std::string_view title_;
    double duration_ = 0;
    std::vector<Attribute> attributes_;
    std::vector<std::pair<OptionKind, std::string_view>> options_list_;
    std::string scratch_;
    model::StringInterner interner_;
    model::TextBlock textBlock_;
    QList<M3U::Channel> channels_;
    qsizetype produced_ = 0;
};

} // namespace

namespace model::detail {

// What one stretch of a body held.
struct M3UPartRead {
    std::optional<EXTM3U> header;
    QList<M3U::Channel> channels; // none when they went to a sink
    qsizetype count = 0;
    qsizetype lines = 0;
};

} // namespace model::detail

namespace {

constexpr std::size_t smallestPart = std::size_t(4) << 20;
constexpr int mostParts = 4;

// Whether the body's state between lines is the one at its start when a line begins at `at`: the
// line is an entry and the line before it a stream link, which ends every entry and its options.
// Only plain ASCII lines are judged; anything else is left to the one reader that sees it whole.
bool startsAFreshEntry(std::string_view text, std::size_t at)
{
    if (at == 0 || text[at - 1] != '\n' || !utf8::startsWith(text.substr(at), Tag::entry))
        return false;
    std::size_t end = at;
    while (end > 0 && text[end - 1] >= 0x0A && text[end - 1] <= 0x0D)
        --end;
    std::size_t begin = end;
    while (begin > 0 && !(text[begin - 1] >= 0x0A && text[begin - 1] <= 0x0D)) {
        const auto c = static_cast<unsigned char>(text[begin - 1]);
        if (c >= 0x80 || (c < 0x20 && c != '\t'))
            return false;
        --begin;
    }
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    return begin < end && text[begin] != '#';
}

// The body cut into stretches that separate readers can take side by side, each starting at a
// fresh entry; the whole body when it is small or no such place is found.
std::vector<std::string_view> partsOf(std::string_view text)
{
    const int wanted = int(std::min<std::size_t>({std::size_t(mostParts), text.size() / smallestPart,
                                                   std::size_t(std::max(1, QThread::idealThreadCount()))}));
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (int i = 1; i < wanted; ++i) {
        std::size_t at = std::max(begin + 1, text.size() / std::size_t(wanted) * std::size_t(i));
        const std::string_view mark = "\n#EXTINF"sv;
        while ((at = text.find(mark, at)) != std::string_view::npos && !startsAFreshEntry(text, at + 1))
            at += 1;
        if (at == std::string_view::npos)
            break;
        parts.push_back(text.substr(begin, at + 1 - begin));
        begin = at + 1;
    }
    parts.push_back(text.substr(begin));
    return parts;
}

// Channels handed on from a stretch that streams, so its writer can begin long before the end.
constexpr qsizetype streamedBatch = 4096;

model::detail::M3UPartRead readPart(const model::DecodeOptions& options, std::string_view body, std::string_view part,
                                    const QStringList& secrets, const M3UPlaylistDecoder::ChannelSink* sink = nullptr)
{
    M3UReader reader(options, body, part, secrets);
    model::detail::M3UPartRead read;
    std::size_t at = 0;
    const std::size_t n = part.size();
    while (at < n) {
        const std::size_t lineEnd = utf8::findLineBreak(part, at);
        std::string_view line = part.substr(at, lineEnd - at);
        at = lineEnd < n ? lineEnd + utf8::lineBreakLength(part, lineEnd) : n;
        // Indented lists are common: a line is what follows its leading blanks. Lists joined
        // from several files carry a byte-order mark at each join, which begins no line either.
        while (!line.empty()) {
            std::size_t blank = utf8::blankLength(line, 0);
            if (blank == 0 && line.front() == byteOrderMark.front() && utf8::startsWith(line, byteOrderMark))
                blank = byteOrderMark.size();
            if (blank == 0)
                break;
            line.remove_prefix(blank);
        }
        if (line.empty() || utf8::startsWith(line, Tag::skippedLineMark))
            continue;
        reader.readLine(line, ++read.lines);
        if (sink && reader.waitingChannels() >= streamedBatch)
            (*sink)(reader.takeChannels());
    }
    read.header = reader.header();
    read.count = reader.producedChannels();
    if (sink && reader.waitingChannels() > 0)
        (*sink)(reader.takeChannels());
    else if (!sink)
        read.channels = reader.takeChannels();
    return read;
}

} // namespace

qsizetype M3UPlaylistDecoder::entryCount(const QByteArray& data)
{
    return model::countOccurrences(std::string_view(data.constData(), std::size_t(data.size())), Tag::entry);
}

PlaylistDecodeResult M3UPlaylistDecoder::parse(const QByteArray& data, const QUrl& url) const
{
    return parse(data, url, ChannelSink());
}

PlaylistDecodeResult M3UPlaylistDecoder::parse(const QByteArray& data, const QUrl& url, const ChannelSink& sink) const
{
    if (data.size() > options_.maxBytes)
        throw M3UError::decodeDataTooLarge(options_.maxBytes);
    const QByteArray body = model::playlistText(data, options_.notes);
    const std::string_view text = withoutByteOrderMark(std::string_view(body.constData(), std::size_t(body.size())));
    if (utf8::startsWith(text, Tag::html))
        throw M3UError::decodeDataFoundHTML();

    const QStringList secrets = options_.diagnostics ? platform::net::credentialsIn(url) : QStringList();
    // A large body is read in stretches side by side. Notes name their lines by number, which a
    // later stretch cannot know, so a read that writes notes takes the body whole.
    const std::vector<std::string_view> parts = options_.diagnostics ? std::vector<std::string_view>{text} : partsOf(text);
    std::vector<model::detail::M3UPartRead> reads(parts.size());
    std::vector<std::exception_ptr> failures(parts.size());
    // Threads of their own, joined: the join orders their reads before those below where a thread
    // checker sees it, which a pool future's wait, done inside Qt, does not.
    std::vector<std::jthread> helpers; // joined on the way out too, should a start fail
    for (std::size_t i = 1; i < parts.size(); ++i) {
        helpers.emplace_back([&, i] {
            try {
                reads[i] = readPart(options_, text, parts[i], secrets);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    }
    try {
        // The first stretch hands its channels on as it reads them; the others', read meanwhile,
        // follow it in order.
        reads[0] = readPart(options_, text, parts[0], secrets, sink ? &sink : nullptr);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::jthread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);

    qsizetype lines = 0;
    qsizetype count = 0;
    for (const model::detail::M3UPartRead& read : reads) {
        lines += read.lines;
        count += read.count;
    }
    if (lines == 0)
        throw M3UError::decodeData();
    if (count == 0)
        throw M3UError::decodeWithEmptyChannels(url);

    PlaylistDecodeResult result;
    result.size = data.size();
    if (!sink) {
        result.channels = std::move(reads[0].channels);
        result.channels.reserve(count);
    }
    int first = int(reads[0].count);
    for (std::size_t i = 0; i < reads.size(); ++i) {
        if (!result.extm3u)
            result.extm3u = reads[i].header;
        if (i == 0)
            continue;
        for (M3U::Channel& channel : reads[i].channels)
            channel.index += first;
        first += int(reads[i].count);
        if (sink) {
            sink(std::move(reads[i].channels));
            continue;
        }
        for (M3U::Channel& channel : reads[i].channels)
            result.channels.emplaceBack(std::move(channel));
        // Freeing a stretch's emptied list is cheap; its texts moved on with the channels.
        reads[i].channels = {};
    }
    return result;
}

QCoro::Task<PlaylistDecodeResult> M3UPlaylistDecoder::decode(QByteArray data, QUrl url) const
{
    return platform::concurrency::runOffThread([decoder = *this, data = std::move(data), url = std::move(url)] {
        return decoder.parse(data, url);
    });
}
