#include "app/vod/STBVodFacts.h"

#include <QCoreApplication>

#include <algorithm>

namespace STBVodFacts {

QList<Person> people(const STB::Stream& stream)
{
    QList<Person> rows;
    for (const STB::Stream::Credit& credit : stream.credits())
        rows.append({credit.role, credit.name});
    return rows;
}

std::optional<double> headerStars(const STB::Stream& stream)
{
    const std::optional<double> rating = stream.bestRating();
    if (!rating)
        return std::nullopt;
    // Portals rate on their own scales; the row shows five stars at most.
    return std::clamp(*rating, 0.0, 5.0);
}

QString seasonTitle(const STB::Stream& season)
{
    const QStringList words = season.name.split(QLatin1Char(' '));
    if (words.size() == 2 && words[0] == u"Season")
        return QCoreApplication::translate("STBSeasonsView", "Season %1").arg(words[1]);
    return season.name;
}

} // namespace STBVodFacts
