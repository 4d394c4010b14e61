#include "app/browser/OrderedRecents.h"

#include "app/guidescreens/GuideDateTexts.h"

#include <QHash>

QList<OrderedRecents> OrderedRecents::grouped(const QList<M3U::Recent>& recents, const QTimeZone& zone)
{
    QList<OrderedRecents> days;
    QHash<QDate, qsizetype> dayIndex;
    std::optional<qsizetype> undated;
    for (const M3U::Recent& recent : recents) {
        const std::optional<QDateTime>& played = recent.channel.datePlayed;
        if (!played) {
            if (!undated) {
                undated = days.size();
                days.append(OrderedRecents{});
            }
            days[*undated].recents.append(recent);
            continue;
        }
        const QDate day = played->toTimeZone(zone).date();
        auto found = dayIndex.constFind(day);
        if (found == dayIndex.constEnd()) {
            found = dayIndex.insert(day, days.size());
            days.append(OrderedRecents{played, {}});
        }
        days[*found].recents.append(recent);
    }
    // Stable: within a day the delivered order stays; a clock set back can make an older entry
    // carry a later date, so the days are ordered by date rather than by first appearance.
    std::stable_sort(days.begin(), days.end(), [](const OrderedRecents& a, const OrderedRecents& b) {
        if (!a.date || !b.date)
            return a.date.has_value() && !b.date.has_value();
        return *a.date > *b.date;
    });
    return days;
}

std::optional<QString> OrderedRecents::dayTitle(const QDateTime& now) const
{
    if (!date)
        return std::nullopt;
    return GuideDateTexts::dayTitle(*date, now);
}

std::optional<QString> OrderedRecents::heading(const QDateTime& now) const
{
    if (!date)
        return std::nullopt;
    if (std::abs(date->secsTo(now)) <= dayTitleSeconds)
        return dayTitle(now);
    return GuideDateTexts::abbreviatedDate(*date);
}
