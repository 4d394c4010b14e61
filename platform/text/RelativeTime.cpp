#include "platform/text/RelativeTime.h"

#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QLocale>

namespace platform::text {

namespace {

const char* const context = "RelativeTime";

QString tr(const char* key) { return QCoreApplication::translate(context, key); }

enum class Unit { minute, hour, day, week, month, year };

QString phrase(Unit unit, qint64 count, bool future)
{
    // One source text per unit, number and direction, so a translator sees whole phrases.
    struct Texts { const char* pastOne; const char* pastMany; const char* futureOne; const char* futureMany; };
    static const Texts texts[] = {
        {"1 minute ago", "%1 minutes ago", "in 1 minute", "in %1 minutes"},
        {"1 hour ago", "%1 hours ago", "in 1 hour", "in %1 hours"},
        {"1 day ago", "%1 days ago", "in 1 day", "in %1 days"},
        {"1 week ago", "%1 weeks ago", "in 1 week", "in %1 weeks"},
        {"1 month ago", "%1 months ago", "in 1 month", "in %1 months"},
        {"1 year ago", "%1 years ago", "in 1 year", "in %1 years"},
    };
    const Texts& t = texts[int(unit)];
    if (count == 1)
        return tr(future ? t.futureOne : t.pastOne);
    return tr(future ? t.futureMany : t.pastMany).arg(QLocale().toString(count));
}

// Whole calendar months from `from` to `to` (from <= to).
qint64 wholeMonths(const QDateTime& from, const QDateTime& to)
{
    const QDate a = from.date();
    const QDate b = to.date();
    qint64 months = qint64(b.year() - a.year()) * 12 + (b.month() - a.month());
    while (months > 0 && from.addMonths(int(months)) > to)
        --months;
    return months;
}

qint64 wholeDays(const QDateTime& from, const QDateTime& to)
{
    qint64 days = from.date().daysTo(to.date());
    while (days > 0 && from.addDays(days) > to)
        --days;
    return days;
}

} // namespace

QString relativeText(const QDateTime& date, const QDateTime& reference)
{
    return relativeText(date, reference, Clock::current()->timeZone());
}

QString relativeText(const QDateTime& date, const QDateTime& reference, const QTimeZone& zone)
{
    const qint64 ms = reference.msecsTo(date);
    if (std::abs(ms) < 60'000)
        return tr("Just Now");
    const bool future = ms > 0;
    const QDateTime from = (future ? reference : date).toTimeZone(zone);
    const QDateTime to = (future ? date : reference).toTimeZone(zone);

    if (const qint64 months = wholeMonths(from, to); months >= 12)
        return phrase(Unit::year, months / 12, future);
    else if (months >= 1)
        return phrase(Unit::month, months, future);
    if (const qint64 days = wholeDays(from, to); days >= 7)
        return phrase(Unit::week, days / 7, future);
    else if (days >= 1)
        return phrase(Unit::day, days, future);
    const qint64 seconds = std::abs(ms) / 1000;
    if (seconds >= 3600)
        return phrase(Unit::hour, seconds / 3600, future);
    return phrase(Unit::minute, seconds / 60, future);
}

} // namespace platform::text
