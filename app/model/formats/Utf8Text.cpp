#include "app/model/formats/Utf8Text.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace model::utf8 {

bool isAscii(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16)
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    if (_mm_movemask_epi8(any) != 0)
        return false;
#endif
    unsigned char high = 0;
    for (; i < n; ++i)
        high |= p[i];
    return high < 0x80;
}

namespace {

// Length of the well-formed sequence that starts at p[i], a byte with its high bit set; 0 when
// the bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a code
// point beyond U+10FFFF or a sequence cut short).
inline std::size_t wellFormedLength(const unsigned char* p, std::size_t i, std::size_t n)
{
    const unsigned char c = p[i];
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0; // overlong
        else if (c == 0xED)
            high = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    if (i + length > n)
        return 0;
    if (p[i + 1] < low || p[i + 1] > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// Playlists are mostly ASCII: the position of the next byte with its high bit set at or after
// `i`, skipping 16 bytes at a time; n when none.
inline std::size_t nextNonAscii(const unsigned char* p, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    while (i + 16 <= n) {
        const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (mask != 0)
            return i + std::size_t(__builtin_ctz(unsigned(mask)));
        i += 16;
    }
#endif
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

} // namespace

bool isValid(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = nextNonAscii(p, 0, n);
    while (i < n) {
        const std::size_t length = wellFormedLength(p, i, n);
        if (length == 0)
            return false;
        i = nextNonAscii(p, i + length, n);
    }
    return true;
}

SequenceCount countSequences(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    SequenceCount count;
    std::size_t i = nextNonAscii(p, 0, n);
    while (i < n) {
        const std::size_t length = wellFormedLength(p, i, n);
        ++count.nonAscii;
        if (length == 0)
            ++count.illFormed;
        i = nextNonAscii(p, i + std::max<std::size_t>(length, 1), n);
    }
    return count;
}

std::string withReplacementCharacters(std::string_view bytes)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string out;
    out.reserve(n + n / 64);
    std::size_t copied = 0;
    std::size_t i = nextNonAscii(p, 0, n);
    while (i < n) {
        const std::size_t length = wellFormedLength(p, i, n);
        if (length == 0) {
            out.append(bytes.substr(copied, i - copied));
            out.append(replacement);
            copied = i + 1;
        }
        i = nextNonAscii(p, i + std::max<std::size_t>(length, 1), n);
    }
    out.append(bytes.substr(copied));
    return out;
}

std::size_t lineBreakLength(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x0A && c <= 0x0D)
        return 1;
    if (c == 0xC2)
        return at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x85 ? 2 : 0; // NEL
    if (c == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80) {
        const auto d = static_cast<unsigned char>(text[at + 2]);
        return d == 0xA8 || d == 0xA9 ? 3 : 0; // LS, PS
    }
    return 0;
}

std::size_t findLineBreak(std::string_view text, std::size_t from)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = from;
    while (i < n) {
#if defined(__SSE2__)
        // A candidate is a byte below 0x0E or with its high bit set: as signed bytes, both are
        // less than 0x0E.
        const __m128i limit = _mm_set1_epi8(0x0E);
        while (i + 16 <= n) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const int mask = _mm_movemask_epi8(_mm_cmplt_epi8(chunk, limit));
            if (mask != 0) {
                i += std::size_t(__builtin_ctz(unsigned(mask)));
                break;
            }
            i += 16;
        }
        if (i >= n)
            break;
#endif
        const unsigned char c = p[i];
        if (c >= 0x0A && c <= 0x0D)
            return i;
        if ((c == 0xC2 || c == 0xE2) && lineBreakLength(text, i) != 0)
            return i;
        ++i;
    }
    return n;
}

std::size_t wideBlankLength(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || c == '\t')
        return 1;
    if (c < 0xC2)
        return 0;
    auto byte = [&](std::size_t k) { return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0; };
    if (c == 0xC2)
        return byte(1) == 0xA0 ? 2 : 0; // no-break space
    if (c == 0xE1)
        return byte(1) == 0x9A && byte(2) == 0x80 ? 3 : 0; // ogham space mark
    if (c == 0xE2) {
        if (byte(1) == 0x80) {
            const unsigned char d = byte(2);
            return (d >= 0x80 && d <= 0x8A) || d == 0xAF ? 3 : 0; // en quad … hair space, narrow nbsp
        }
        return byte(1) == 0x81 && byte(2) == 0x9F ? 3 : 0; // medium mathematical space
    }
    if (c == 0xE3)
        return byte(1) == 0x80 && byte(2) == 0x80 ? 3 : 0; // ideographic space
    return 0;
}

static std::size_t spaceLength(std::string_view text, std::size_t at)
{
    if (std::size_t length = blankLength(text, at))
        return length;
    return lineBreakLength(text, at);
}

// Length of a blank or line break that ends just before `end`, 0 when none.
static std::size_t spaceLengthBefore(std::string_view text, std::size_t end)
{
    const auto last = static_cast<unsigned char>(text[end - 1]);
    if (last < 0x80)
        return spaceLength(text, end - 1);
    for (std::size_t length : {std::size_t(2), std::size_t(3)}) {
        if (end >= length && spaceLength(text, end - length) == length)
            return length;
    }
    return 0;
}

std::string_view trimmedEnds(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        const std::size_t length = spaceLength(text, begin);
        if (length == 0)
            break;
        begin += length;
    }
    while (end > begin) {
        const std::size_t length = spaceLengthBefore(text, end);
        if (length == 0)
            break;
        end -= length;
    }
    return text.substr(begin, end - begin);
}

std::size_t findPair(std::string_view text, std::size_t from, std::string_view pair)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    // Bit k is set when the first byte is at i + k and the second at i + k + 1.
    const __m128i first = _mm_set1_epi8(pair[0]);
    const __m128i second = _mm_set1_epi8(pair[1]);
    for (; i + 17 <= n; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second)));
        if (mask != 0)
            return i + std::size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    for (; i + 1 < n; ++i) {
        if (p[i] == static_cast<unsigned char>(pair[0]) && p[i + 1] == static_cast<unsigned char>(pair[1]))
            return i;
    }
    return n;
}

std::size_t findEither(std::string_view text, std::size_t from, char a, char b)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(a);
    const __m128i second = _mm_set1_epi8(b);
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, first), _mm_cmpeq_epi8(chunk, second));
        if (const int mask = _mm_movemask_epi8(hits))
            return i + std::size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == static_cast<unsigned char>(a) || p[i] == static_cast<unsigned char>(b))
            return i;
    }
    return n;
}

std::size_t findCommaTabOrWide(std::string_view text, std::size_t from)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i tab = _mm_set1_epi8('\t');
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, comma), _mm_cmpeq_epi8(chunk, tab)), chunk);
        if (const int mask = _mm_movemask_epi8(hits))
            return i + std::size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == ',' || p[i] == '\t' || p[i] >= 0x80)
            return i;
    }
    return n;
}

void widenAscii(std::string_view bytes, char16_t* out)
{
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
    if (i + 8 <= n) {
        const __m128i chunk = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        i += 8;
    }
#endif
    for (; i < n; ++i)
        out[i] = src[i];
}

QString toQString(std::string_view bytes)
{
    if (bytes.empty() || !isAscii(bytes))
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); // null stays null, empty stays empty
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    widenAscii(bytes, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

static locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

double durationValue(std::string_view text)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return 0;
    // Nearly every duration is a small whole number ("-1", "0", "3600"): read it directly, exactly
    // as strtod would (a sign, then at most 15 digits, which a double holds exactly).
    {
        std::size_t at = text.front() == '-' || text.front() == '+' ? 1 : 0;
        if (at < text.size() && text.size() - at <= 15) {
            double whole = 0;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                whole = whole * 10 + (text[at++] - '0');
            if (at == text.size())
                return text.front() == '-' ? -whole : whole;
        }
    }
    // strtod needs a terminated text; durations are short, so a stack copy almost always holds it.
    char small[64];
    std::string large;
    const char* terminated;
    if (text.size() < sizeof small) {
        std::memcpy(small, text.data(), text.size());
        small[text.size()] = '\0';
        terminated = small;
    } else {
        large.assign(text);
        terminated = large.c_str();
    }
    char* end = nullptr;
    const double value = strtod_l(terminated, &end, cLocale());
    if (end != terminated + text.size() || !std::isfinite(value))
        return 0;
    return value;
}

} // namespace model::utf8
