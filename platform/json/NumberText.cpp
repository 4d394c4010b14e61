/*
 * Reads numbers from text strictly: the whole text must be the number, or there is no result. The
 * floating-point readers end up in one strtod_l call with a fixed "C" locale, and readFiniteDouble
 * filters its result. readDecimalInteger does its own digit loop with an overflow check before
 * each step.
 */
#include "platform/json/NumberText.h"

#include <QByteArray>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace platform::json {

namespace {
locale_t cLocale()
{
    // Created once on first use and kept for the life of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool startsWithSpaceOrNul(char c)
{
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

std::optional<double> NumberText::readCDouble(QByteArrayView text)
{
    // strtod skips leading white space by itself, so " 7" would otherwise be accepted.
    if (text.isEmpty() || startsWithSpaceOrNul(text.front()))
        return std::nullopt;
    const QByteArray terminated = text.toByteArray(); // strtod needs a NUL at the end
    if (terminated.contains('\0'))
        return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(terminated.constData(), &end, cLocale());
    if (end != terminated.constData() + terminated.size())
        return std::nullopt;
    return value;
}

std::optional<double> NumberText::readCDouble(QStringView text)
{
    return readCDouble(QByteArrayView(text.toUtf8()));
}

std::optional<double> NumberText::readFiniteDouble(QStringView text)
{
    const auto value = readCDouble(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<qint64> NumberText::readDecimalInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so the minimum value fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Division rounds towards zero, which makes this the exact bound: after 922337203685477580
        // a digit 8 still fits and gives the minimum, while a 9 is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is
        // out of range.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace platform::json
