#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace platform::json {

// Reading numbers from text the way portals' numeric texts are meant: independent of the
// user's locale, and only when the whole text is the number.
struct NumberText {
    // strtod in the "C" locale (sign, digits, "." fraction, exponent, and the hexadecimal,
    // infinity and NaN forms): none for empty text, text starting with white space or NUL, or
    // text with anything left over. Infinity and NaN are returned as read; callers that want a
    // usable number use readFiniteDouble.
    static std::optional<double> readCDouble(QByteArrayView text);
    static std::optional<double> readCDouble(QStringView text);
    // As readCDouble, but NaN and infinity are no value.
    static std::optional<double> readFiniteDouble(QStringView text);

    // An optional "+" or "-" and one or more ASCII digits, nothing else, within the signed
    // 64-bit range.
    static std::optional<qint64> readDecimalInteger(QStringView text);
};

} // namespace platform::json
