/*
 * Turns a media time into clock text and divides optional times. The end marker is recognised by
 * its whole milliseconds before any digits are made.
 */
#include "Orvane/model/VideoTime.h"

#include <cmath>

namespace orvane {

const VideoTime& VideoTime::end()
{
    static const VideoTime value(3596400.0);
    return value;
}

QString VideoTime::string(unsigned precision) const
{
    if (*this == end())
        return QStringLiteral("End");
    const int64_t total = int64_t(seconds);
    QString text;
    // Hours appear only from 3600 s on and are not padded: 3725 s gives "1:02:05", 65 s gives
    // "01:05".
    if (total >= 3600)
        text = QString::number(total / 3600) + QLatin1Char(':');
    text += QStringLiteral("%1").arg((total % 3600) / 60, 2, 10, QLatin1Char('0'));
    text += QLatin1Char(':');
    if (precision >= 1 && precision <= 3) {
        const double rest = std::fmod(seconds, 60.0);
        // The width counts two digits, the point and the fraction: precision 2 makes "%05.2f", so
        // 65.25 s ends in "05.25".
        const QByteArray pattern = "%0" + QByteArray::number(precision + 3) + '.' + QByteArray::number(precision) + 'f';
        text += QString::asprintf(pattern.constData(), rest);
    } else {
        text += QStringLiteral("%1").arg((total % 3600) % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

std::optional<double> operator/(const std::optional<VideoTime>& a, const std::optional<VideoTime>& b)
{
    if (!a || !b)
        return std::nullopt;
    return a->seconds / b->seconds;
}

} // namespace orvane
