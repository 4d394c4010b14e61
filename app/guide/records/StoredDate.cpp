#include "app/guide/records/StoredDate.h"

#include <algorithm>


namespace EPG::StoredDate {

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

struct Civil { int year; unsigned month; unsigned day; };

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

void put(char*& out, unsigned value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += width;
}

bool digits(const char* p, int width, int& value)
{
    value = 0;
    for (int i = 0; i < width; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

} // namespace

QByteArray format(const QDateTime& date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    qint64 days = ms / 86400000;
    qint64 rest = ms % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    const Civil civil = civilFromDays(days);
    QByteArray text(23, Qt::Uninitialized);
    char* out = text.data();
    // Years outside 0..9999 cannot keep the fixed width; they are clamped, as no guide has them.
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

std::optional<QDateTime> parse(QByteArrayView text)
{
    // Also accepts the form without milliseconds, which hand-edited rows may carry.
    if (text.size() != 23 && text.size() != 19)
        return std::nullopt;
    const char* p = text.data();
    int year, month, day, hour, minute, second, millis = 0;
    if (!digits(p, 4, year) || p[4] != '-' || !digits(p + 5, 2, month) || p[7] != '-' || !digits(p + 8, 2, day)
        || p[10] != ' ' || !digits(p + 11, 2, hour) || p[13] != ':' || !digits(p + 14, 2, minute) || p[16] != ':'
        || !digits(p + 17, 2, second))
        return std::nullopt;
    if (text.size() == 23 && (p[19] != '.' || !digits(p + 20, 3, millis)))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const qint64 ms = ((daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60000LL + second * 1000LL + millis;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace EPG::StoredDate
