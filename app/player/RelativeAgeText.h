#pragma once

#include <QDateTime>
#include <QString>

// How long ago a channel played, in the recents menu's compact form: "01m" up to a minute,
// minutes below an hour ("59m"), hours up to a day ("24h"), then days ("100d"). A date in the
// future reads as one equally far in the past.
QString relativeAgeText(const QDateTime& since, const QDateTime& now);
// The same against the process clock.
QString relativeAgeText(const QDateTime& since);
