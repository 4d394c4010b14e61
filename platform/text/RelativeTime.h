#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace platform::text {

// How long ago, or how far ahead, `date` lies from `reference`: "Just Now" within a minute
// either way, otherwise the largest whole unit written out ("5 minutes ago", "in 2 hours",
// "1 day ago", "3 weeks ago", "1 month ago", "2 years ago"), translated. Days, months and years
// are calendar units in `zone` (the process clock's zone when none is given).
QString relativeText(const QDateTime& date, const QDateTime& reference);
QString relativeText(const QDateTime& date, const QDateTime& reference, const QTimeZone& zone);

} // namespace platform::text
