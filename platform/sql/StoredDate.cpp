#include "platform/sql/StoredDate.h"

#include <algorithm>

namespace platform::sql::StoredDate {

qint64 daysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

namespace {

constexpr qint64 msPerDay = 86400000;

struct Civil {
    int year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 y = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), m, d};
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

void put(char*& out, unsigned value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += width;
}

// Reads the forms of parse() from UTF-16 units or bytes alike.
template <typename Char>
class Reader {
public:
    Reader(const Char* text, qsizetype length) : at_(text), end_(text + length) {}

    bool atEnd() const { return at_ == end_; }
    bool take(char expected)
    {
        if (at_ == end_ || unit(*at_) != unsigned(expected))
            return false;
        ++at_;
        return true;
    }
    bool number(int digits, int& out)
    {
        out = 0;
        for (int i = 0; i < digits; ++i, ++at_) {
            if (at_ == end_ || !isDigit(*at_))
                return false;
            out = out * 10 + int(unit(*at_) - '0');
        }
        return true;
    }
    // Digits after the point, as milliseconds (truncated); at least one, at most nine.
    bool fraction(int& millis)
    {
        millis = 0;
        int scale = 100;
        int digits = 0;
        for (; at_ != end_; ++at_, ++digits) {
            if (digits >= 9 || !isDigit(*at_))
                return false;
            millis += int(unit(*at_) - '0') * scale;
            scale /= 10;
        }
        return digits > 0;
    }

private:
    static unsigned unit(Char c) { return unsigned(std::make_unsigned_t<Char>(c)); }
    static bool isDigit(Char c) { return unit(c) >= '0' && unit(c) <= '9'; }

    const Char* at_;
    const Char* end_;
};

template <typename Char>
std::optional<QDateTime> parseUnits(const Char* text, qsizetype length)
{
    Reader<Char> in(text, length);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    if (!in.number(4, year) || !in.take('-') || !in.number(2, month) || !in.take('-') || !in.number(2, day))
        return std::nullopt;
    if (!in.atEnd()) {
        if (!(in.take(' ') || in.take('T')) || !in.number(2, hour) || !in.take(':') || !in.number(2, minute))
            return std::nullopt;
        if (!in.atEnd() && (!in.take(':') || !in.number(2, second)))
            return std::nullopt;
        if (!in.atEnd() && (!in.take('.') || !in.fraction(millis)))
            return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const qint64 ms = ((daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60000LL + second * 1000LL + millis;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

QByteArray format(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const qint64 ms = date.toMSecsSinceEpoch();
    qint64 days = ms / msPerDay;
    qint64 rest = ms % msPerDay;
    if (rest < 0) {
        rest += msPerDay;
        --days;
    }
    const Civil civil = civilFromDays(days);
    QByteArray text(23, Qt::Uninitialized);
    char* out = text.data();
    put(out, static_cast<unsigned>(std::clamp(civil.year, 0, 9999)), 4);
    *out++ = '-';
    put(out, civil.month, 2);
    *out++ = '-';
    put(out, civil.day, 2);
    *out++ = ' ';
    put(out, static_cast<unsigned>(rest / 3600000), 2);
    *out++ = ':';
    put(out, static_cast<unsigned>(rest / 60000 % 60), 2);
    *out++ = ':';
    put(out, static_cast<unsigned>(rest / 1000 % 60), 2);
    *out++ = '.';
    put(out, static_cast<unsigned>(rest % 1000), 3);
    return text;
}

QString text(const QDateTime& date)
{
    return QString::fromLatin1(format(date));
}

std::optional<QDateTime> parse(QByteArrayView text)
{
    return parseUnits(text.data(), text.size());
}

std::optional<QDateTime> parse(QStringView text)
{
    return parseUnits(text.utf16(), text.size());
}

QDateTime fromUnixSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

} // namespace platform::sql::StoredDate
