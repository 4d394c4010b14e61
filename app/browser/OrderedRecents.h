#pragma once

#include "app/storage/database/M3URecent.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// One day of the play history: the entries played on that calendar day, newest first as the
// history delivers them, dated by the newest.
struct OrderedRecents {
    std::optional<QDateTime> date;
    QList<M3U::Recent> recents;

    bool operator==(const OrderedRecents&) const = default;

    // The history cut into days of `zone`, newest day first; entries without a play date come
    // last, in one section of their own.
    static QList<OrderedRecents> grouped(const QList<M3U::Recent>& recents, const QTimeZone& zone);

    // "Today", "Yesterday", "Tomorrow" or the weekday's name; none without a date.
    std::optional<QString> dayTitle(const QDateTime& now) const;
    // What heads the section: the day title within three days of now either way, the abbreviated
    // date beyond; none without a date.
    std::optional<QString> heading(const QDateTime& now) const;

    static constexpr qint64 dayTitleSeconds = 259200;
};
