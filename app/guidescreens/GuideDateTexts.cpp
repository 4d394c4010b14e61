#include "app/guidescreens/GuideDateTexts.h"

#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QLocale>

namespace GuideDateTexts {

namespace {
QDateTime local(const QDateTime& date)
{
    return date.toTimeZone(platform::Clock::current()->timeZone());
}
} // namespace

QString abbreviatedDate(const QDateTime& date)
{
    return QLocale().toString(local(date).date(), QStringLiteral("MMM d, yyyy"));
}

QString dayTitle(const QDateTime& date, const QDateTime& now)
{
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
    const QDateTime shown = local(date);
    return QLocale().toString(shown.date(), QStringLiteral("MMMM d, yyyy")) + QStringLiteral(" at ") + time(date);
}

QString time(const QDateTime& date)
{
    return local(date).toString(QStringLiteral("HH:mm"));
}

QString numericDate(const QDateTime& date)
{
    return QLocale().toString(local(date).date(), QLocale::ShortFormat);
}

} // namespace GuideDateTexts
