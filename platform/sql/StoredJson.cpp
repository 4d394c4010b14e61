/*
 * Turns JSON objects and maps of texts into stored bytes and back. Objects go through
 * QJsonDocument in both directions. Text maps are written straight into a buffer sized beforehand
 * for the worst case, and read by a strict one-pass reader that gives up at the first byte it does
 * not expect; parseTextMap() then starts over on the same bytes with Qt's parser. The writer, the
 * reader and format() must therefore agree on escapes and key order: a mismatch would send maps
 * down the slow path or make equal maps differ as text.
 */
#include "platform/sql/StoredJson.h"

#include "platform/sql/DatabaseError.h"
#include "platform/text/Strings.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace platform::sql::StoredJson {

namespace {

// Malformed text gives a null document, whose isObject() is false, so callers need only that one
// test to refuse both broken JSON and a top-level array.
QJsonDocument parseDocument(QByteArrayView utf8)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(utf8.data(), utf8.size()), &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    return document;
}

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

// Reads the exact form formatTextMap() writes; anything else (spaces, other values) is left to
// Qt's parser by answering false.
class TextMapReader {
public:
    explicit TextMapReader(QByteArrayView text) : at_(text.data()), end_(text.data() + text.size()) {}

    // Moves on only when the byte matches, so a caller can try one byte and then another at the
    // same place, as the map reader does with "}" and then ",".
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
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // there and be refused as a control character.
            if (static_cast<unsigned char>(*at_) < 0x20)
                return false;
            ++at_;
        }
        if (at_ == end_)
            return false;
        if (*at_ == '"') {
            const QByteArrayView bytes(from, at_ - from);
            // fromUtf8() would quietly put replacement characters for bad bytes; refusing them
            // leaves the decision to Qt's parser.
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
        // The loop also ends when the input runs out; the missing closing quote is caught here.
        if (!take('"') || !QByteArrayView(utf8).isValidUtf8())
            return false;
        out = QString::fromUtf8(utf8);
        return true;
    }

    bool hex4(char32_t& unit)
    {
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

// The form formatTextMap() writes, read straight; nothing for anything else.
std::optional<QList<TextEntry>> readStoredTextMap(QByteArrayView text)
{
    TextMapReader reader(text);
    if (!reader.take('{'))
        return std::nullopt;
    QList<TextEntry> entries;
    if (reader.take('}'))
        return reader.atEnd() ? std::optional(entries) : std::nullopt;
    for (;;) {
        QString key;
        QString value;
        if (!reader.string(key) || !reader.take(':') || !reader.string(value))
            return std::nullopt;
        // Sorted and distinct, as written.
        if (!entries.isEmpty() && !(entries.constLast().first < key))
            return std::nullopt;
        entries.emplaceBack(std::move(key), std::move(value));
        if (reader.take('}'))
            break;
        if (!reader.take(','))
            return std::nullopt;
    }
    if (!reader.atEnd())
        return std::nullopt;
    return entries;
}

} // namespace

QByteArray format(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted. A "/" can only stand inside a string in compact JSON,
    // so escaping every one cannot touch the structure.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).replace('/', "\\/");
}

QString text(const QJsonObject& object)
{
    return QString::fromUtf8(format(object));
}

QJsonObject parseObject(QByteArrayView utf8, QStringView column)
{
    const QJsonDocument document = parseDocument(utf8);
    // Empty text ends here too, as a parse error, and is not taken for an empty object.
    if (!document.isObject())
        throw DatabaseError::decoding(QStringLiteral("column \"%1\": not a JSON object").arg(column));
    return document.object();
}

// Order and distinctness are not checked here: unsorted or repeated keys are written as given, and
// the fast reader then refuses the text.
QByteArray formatTextMap(const QList<TextEntry>& entries)
{
    if (entries.isEmpty())
        return QByteArrayLiteral("{}");
    // The 2 is for the braces, the 6 per entry for four quotes, a colon and a comma. One entry a,
    // b gives 2 + 12 + 6 = 20, while {"a":"b"} takes 9, to which the buffer is cut at the end.
    // writeString() checks no limit, so the bound must cover the longest escape.
    qsizetype bound = 2;
    for (const auto& [key, value] : entries)
        bound += 6 * (key.size() + value.size()) + 6;
    QByteArray out(bound, Qt::Uninitialized);
    char* at = out.data();
    *at++ = '{';
    bool first = true;
    for (const auto& [key, value] : entries) {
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

std::optional<QList<TextEntry>> parseTextMap(QByteArrayView utf8)
{
    if (auto stored = readStoredTextMap(utf8))
        return stored;
    const QJsonDocument document = parseDocument(utf8);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    QList<TextEntry> entries;
    entries.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is no text rejects the whole map, so a caller never gets part of it.
        if (!it.value().isString())
            return std::nullopt;
        entries.emplaceBack(it.key(), it.value().toString());
    }
    // Uses the same QString comparison the fast reader checks keys with, so both paths give one
    // order.
    std::sort(entries.begin(), entries.end(), [](const TextEntry& a, const TextEntry& b) { return a.first < b.first; });
    return entries;
}

} // namespace platform::sql::StoredJson
