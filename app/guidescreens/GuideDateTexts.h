#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// How the guide screens write dates, in the clock's time zone and the current locale.
namespace GuideDateTexts {

// The abbreviated date without time ("Dec 14, 2026", "14. Dez. 2026", "2026年12月14日"): the title
// of a day and its grouping key.
QString abbreviatedDate(const QDateTime& date);
// "Today", "Yesterday", "Tomorrow", else the weekday's full name.
QString dayTitle(const QDateTime& date, const QDateTime& now);
// The long date with the time ("December 14, 2026 9:05 PM", "14. Dezember 2026 21:05"): when a
// source was updated.
QString longDateTime(const QDateTime& date);
// The time of day on the locale's clock ("9:05 PM", "21:05").
QString time(const QDateTime& date);
// The numeric date ("12/14/26" in the US).
QString numericDate(const QDateTime& date);

} // namespace GuideDateTexts
