/*
 * Formats instants for the guide by first moving them into the clock's time zone and then applying
 * the default locale, both looked up on each call. The date texts with a month name share one
 * pattern, derived from the locale's long format by cutting off the weekday.
 */
#include "app/guidescreens/GuideDateTexts.h"

#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace GuideDateTexts {

namespace {
QDateTime local(const QDateTime& date)
{
    return date.toTimeZone(platform::Clock::current()->timeZone());
}

// The locale's long date without its weekday: "December 14, 2026", "14. Dezember 2026",
// "2026年12月14日".
QString longDatePattern()
{
    // Needs three or four d's, so the day number (d or dd) survives: "dddd, MMMM d, yyyy" becomes
    // "MMMM d, yyyy".
    static const QRegularExpression leadingWeekday(QStringLiteral("^d{3,4}[,.\\s]*"));
    static const QRegularExpression trailingWeekday(QStringLiteral("[,\\s]*d{3,4}$"));
    QString pattern = QLocale().dateFormat(QLocale::LongFormat);
    pattern.remove(leadingWeekday);
    pattern.remove(trailingWeekday);
    return pattern;
}
} // namespace

QString abbreviatedDate(const QDateTime& date)
{
    // The long date with its month's name abbreviated.
    QString pattern = longDatePattern();
    // A pattern without "MMMM", such as one with a numeric month, passes through unchanged.
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return QLocale().toString(local(date).date(), pattern);
}

QString dayTitle(const QDateTime& date, const QDateTime& now)
{
    // Compares calendar days, not elapsed hours: at 23:59 a programme starting two minutes later
    // is already "Tomorrow".
    const QDate day = local(date).date();
    const QDate today = local(now).date();
    if (day == today)
        return QCoreApplication::translate("EPGProgramsList", "Today");
    if (day == today.addDays(-1))
        return QCoreApplication::translate("EPGProgramsList", "Yesterday");
    if (day == today.addDays(1))
        return QCoreApplication::translate("EPGProgramsList", "Tomorrow");
    return QLocale().dayName(day.dayOfWeek(), QLocale::LongFormat);
}

QString longDateTime(const QDateTime& date)
{
    return QLocale().toString(local(date).date(), longDatePattern()) + u' ' + time(date);
}

QString time(const QDateTime& date)
{
    return QLocale().toString(local(date).time(), QLocale::ShortFormat);
}

QString numericDate(const QDateTime& date)
{
    return QLocale().toString(local(date).date(), QLocale::ShortFormat);
}

} // namespace GuideDateTexts
