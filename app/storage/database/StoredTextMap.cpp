/*
 * Writes a text map as compact UTF-8 JSON and reads that form back without a general JSON parser.
 * Writing sizes one buffer for the worst case and fills it through a moving pointer; reading moves
 * a cursor forward over the bytes and gives up at the first mismatch. The reader accepts less than
 * JSON allows: blanks between tokens, values that are not strings, and unsorted or repeated keys
 * all give an empty result, not an error.
 */
#include "app/storage/database/StoredTextMap.h"

#include "platform/text/Strings.h"

#include <QList>

#include <algorithm>

namespace StoredTextMap {

namespace {

// Writes `text` as a JSON string at `out`, which has room for 6 bytes per UTF-16 unit plus the
// quotes; returns the end. ASCII is written byte by byte, a run of other characters through
// Qt's encoder (runs end at ASCII, so a surrogate pair is never split: the bytes are those of
// converting the whole text).
char* writeString(char* out, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    *out++ = '"';
    const QChar* at = text.begin();
    const QChar* const end = text.end();
    while (at != end) {
        const char16_t u = at->unicode();
        if (u >= 0x80) {
            const QChar* runEnd = at;
            while (runEnd != end && runEnd->unicode() >= 0x80)
                ++runEnd;
            const QByteArray utf8 = QStringView(at, runEnd).toUtf8();
            out = std::copy(utf8.cbegin(), utf8.cend(), out);
            at = runEnd;
            continue;
        }
        ++at;
        switch (u) {
        case u'"': *out++ = '\\'; *out++ = '"'; break;
        case u'\\': *out++ = '\\'; *out++ = '\\'; break;
        // A slash is escaped too, so text such as "a/b" is stored as "a\/b" and comes back through
        // escapedString.
        case u'/': *out++ = '\\'; *out++ = '/'; break;
        case u'\b': *out++ = '\\'; *out++ = 'b'; break;
        case u'\f': *out++ = '\\'; *out++ = 'f'; break;
        case u'\n': *out++ = '\\'; *out++ = 'n'; break;
        case u'\r': *out++ = '\\'; *out++ = 'r'; break;
        case u'\t': *out++ = '\\'; *out++ = 't'; break;
        default:
            if (u < 0x20) {
                out = std::copy_n("\\u00", 4, out);
                *out++ = hex[u >> 4];
                *out++ = hex[u & 0xF];
            } else {
                *out++ = char(u);
            }
        }
    }
    *out++ = '"';
    return out;
}

// Reads one JSON string at `at` (on its opening quote) into `out`; false for anything else.
class Reader {
public:
    // The reader keeps pointers into the text and no copy, so the bytes must outlive it.
    explicit Reader(QByteArrayView text) : at_(text.data()), end_(text.data() + text.size()) {}

    // The cursor moves on a match alone, so a caller can try '}' and then ',' at the same place.
    bool take(char c)
    {
        if (at_ == end_ || *at_ != c)
            return false;
        ++at_;
        return true;
    }
    bool atEnd() const { return at_ == end_; }

    bool string(QString& out)
    {
        if (!take('"'))
            return false;
        const char* from = at_;
        // The common case: no escape at all, one conversion of the whole text.
        while (at_ != end_ && *at_ != '"' && *at_ != '\\') {
            // Where char is signed, bytes from 0x80 up are negative; without the cast they would
            // count as control characters and all non-ASCII text would be refused.
            if (static_cast<unsigned char>(*at_) < 0x20)
                return false;
            ++at_;
        }
        if (at_ == end_)
            return false;
        if (*at_ == '"') {
            const QByteArrayView bytes(from, at_ - from);
            // fromUtf8 would replace malformed bytes silently, so they are refused first.
            if (!bytes.isValidUtf8())
                return false;
            out = QString::fromUtf8(bytes);
            ++at_;
            return true;
        }
        return escapedString(from, out);
    }

private:
    bool escapedString(const char* from, QString& out)
    {
        QByteArray utf8;
        utf8.reserve(end_ - from);
        utf8.append(from, at_ - from);
        while (at_ != end_ && *at_ != '"') {
            if (*at_ != '\\') {
                // A run of plain bytes in one append.
                const char* run = at_;
                while (at_ != end_ && *at_ != '"' && *at_ != '\\') {
                    if (static_cast<unsigned char>(*at_) < 0x20)
                        return false;
                    ++at_;
                }
                utf8.append(run, at_ - run);
                continue;
            }
            if (++at_ == end_)
                return false;
            switch (*at_++) {
            case '"': utf8 += '"'; break;
            case '\\': utf8 += '\\'; break;
            case '/': utf8 += '/'; break;
            case 'b': utf8 += '\b'; break;
            case 'f': utf8 += '\f'; break;
            case 'n': utf8 += '\n'; break;
            case 'r': utf8 += '\r'; break;
            case 't': utf8 += '\t'; break;
            case 'u': {
                char32_t unit = 0;
                if (!hex4(unit))
                    return false;
                // A low surrogate is valid just after a high one, so one that comes first is
                // refused.
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return false;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    char32_t low = 0;
                    if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                utf8 += QString::fromUcs4(&unit, 1).toUtf8();
                break;
            }
            default:
                return false;
            }
        }
        // The loop also stops at the end of the input, so the closing quote has to be checked
        // here.
        if (!take('"') || !QByteArrayView(utf8).isValidUtf8())
            return false;
        out = QString::fromUtf8(utf8);
        return true;
    }

    bool hex4(char32_t& unit)
    {
        // Checking the length once lets the loop read four digits without testing for the end.
        if (end_ - at_ < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = platform::text::hexDigitValue(*at_++);
            if (digit < 0)
                return false;
            unit = (unit << 4) | char32_t(digit);
        }
        return true;
    }

    const char* at_;
    const char* end_;
};

} // namespace

QByteArray toUtf8(const M3U::TextMap& map)
{
    if (map.isEmpty())
        return QByteArrayLiteral("{}");
    // Two bytes are for the braces; each entry adds four quotes, a colon and a comma, plus six
    // bytes per UTF-16 unit. For {"a":"b"} the bound is 2 + 12 + 6 = 20, of which 9 are used and
    // the rest cut off at the end.
    qsizetype bound = 2;
    for (const auto& [key, value] : map)
        bound += 6 * (key.size() + value.size()) + 6;
    QByteArray out(bound, Qt::Uninitialized);
    char* at = out.data();
    *at++ = '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first)
            *at++ = ',';
        first = false;
        at = writeString(at, key);
        *at++ = ':';
        at = writeString(at, value);
    }
    *at++ = '}';
    out.truncate(at - out.constData());
    return out;
}

std::optional<M3U::TextMap> fromUtf8(QByteArrayView text)
{
    Reader reader(text);
    if (!reader.take('{'))
        return std::nullopt;
    if (reader.take('}'))
        return reader.atEnd() ? std::optional<M3U::TextMap>(M3U::TextMap()) : std::nullopt;
    QList<M3U::TextMap::Entry> entries;
    for (;;) {
        QString key;
        QString value;
        if (!reader.string(key) || !reader.take(':') || !reader.string(value))
            return std::nullopt;
        // Sorted and distinct, as written: anything else goes to the general decoder.
        if (!entries.isEmpty() && !(entries.constLast().first < key))
            return std::nullopt;
        entries.emplaceBack(std::move(key), std::move(value));
        // After a comma the loop demands another key, so a trailing comma fails.
        if (reader.take('}'))
            break;
        if (!reader.take(','))
            return std::nullopt;
    }
    // Bytes after the closing brace, even a blank, refuse the whole text.
    if (!reader.atEnd())
        return std::nullopt;
    return M3U::TextMap::fromDistinctEntries(std::move(entries));
}

} // namespace StoredTextMap
