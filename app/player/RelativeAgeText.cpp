#include "app/player/RelativeAgeText.h"

#include "platform/time/Clock.h"

#include <cstdlib>

QString relativeAgeText(const QDateTime& since, const QDateTime& now)
{
    const qint64 d = std::llabs(since.secsTo(now));
    const auto twoDigits = [](qint64 value, QChar unit) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) + unit;
    };
    if (d <= 60)
        return QStringLiteral("01m");
    if (d < 3600)
        return twoDigits(d / 60, u'm');
    if (d <= 86400)
        return twoDigits(d / 3600, u'h');
    return twoDigits(d / 86400, u'd');
}

QString relativeAgeText(const QDateTime& since)
{
    return relativeAgeText(since, platform::Clock::current()->now());
}
