#include "platform/text/AbbreviatedDuration.h"

#include "platform/text/Strings.h"

#include <QStringList>

namespace platform::text {

QString abbreviatedDuration(qint64 seconds)
{
    if (seconds == 0)
        return localized("%1s").arg(0);
    // The magnitude as unsigned, so the smallest 64-bit count has one too.
    const bool negative = seconds < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(seconds) : quint64(seconds);
    const quint64 parts[] = {magnitude / 86400, magnitude / 3600 % 24, magnitude / 60 % 60, magnitude % 60};
    const char* formats[] = {"%1d", "%1h", "%1m", "%1s"};
    QStringList units;
    for (int i = 0; i < 4; ++i) {
        if (parts[i] == 0)
            continue;
        const QString number = (negative && units.isEmpty() ? QStringLiteral("-") : QString()) + QString::number(parts[i]);
        units << localized(formats[i]).arg(number);
    }
    return units.join(QLatin1Char(' '));
}

} // namespace platform::text
