#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

// Byte-level reading of UTF-8 playlist text. Every separator the formats use is ASCII, and the
// Unicode blanks and line breaks are multi-byte sequences whose bytes never look like ASCII, so
// lines and fields are cut on the bytes and only the kept fields become QStrings.
namespace model::utf8 {

// True when no byte has its high bit set.
bool isAscii(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// beyond U+10FFFF).
bool isValid(std::string_view bytes);

struct SequenceCount {
    std::size_t nonAscii = 0;  // sequences that start with a byte above 0x7F, ill-formed ones included
    std::size_t illFormed = 0; // bytes that start no well-formed sequence
};
SequenceCount countSequences(std::string_view bytes);

// The bytes with each one that starts no well-formed sequence replaced by U+FFFD, as
// QString::fromUtf8 reads them.
std::string withReplacementCharacters(std::string_view bytes);

// Length of the line break that starts at `at` (LF, VT, FF, CR, NEL, LS, PS), 0 when none.
std::size_t lineBreakLength(std::string_view text, std::size_t at);
// Position of the next line break at or after `from`; text.size() when none.
std::size_t findLineBreak(std::string_view text, std::size_t from);

std::size_t wideBlankLength(std::string_view text, std::size_t at);
std::string_view trimmedEnds(std::string_view text);

// Length of the blank that starts at `at` (tab or a Unicode space separator), 0 when none.
inline std::size_t blankLength(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80)
        return c == ' ' || c == '\t' ? 1 : 0;
    return c < 0xC2 ? 0 : wideBlankLength(text, at);
}

// Without blanks and line breaks at both ends.
inline std::string_view trimmed(std::string_view text)
{
    // Most fields start and end on a printable ASCII byte, which is neither.
    auto printable = [](char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x80; };
    if (text.empty() || (printable(text.front()) && printable(text.back())))
        return text;
    return trimmedEnds(text);
}

// Position of the next occurrence of the two bytes of `pair` at or after `from`; text.size()
// when none.
std::size_t findPair(std::string_view text, std::size_t from, std::string_view pair);

// Position of the next byte equal to `a` or `b` at or after `from`; text.size() when none.
std::size_t findEither(std::string_view text, std::size_t from, char a, char b);

// Position of the next comma, tab or non-ASCII byte at or after `from`; text.size() when none.
std::size_t findCommaTabOrWide(std::string_view text, std::size_t from);

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
inline std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

inline bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Writes ASCII bytes as as many UTF-16 code units.
void widenAscii(std::string_view bytes, char16_t* out);

// One allocation of the exact length: ASCII bytes widen straight into the string.
QString toQString(std::string_view bytes);

// The number a duration field reads as: strtod's forms in the C locale over the whole text, no
// leading blank; 0 when it does not read, and also for NaN and infinities, which no playlist
// means and which would not survive storage.
double durationValue(std::string_view text);

} // namespace model::utf8
