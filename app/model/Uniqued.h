#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace M3U {

// The elements without duplicates, each first occurrence kept in place.
template <typename T>
QList<T> uniqued(const QList<T>& items)
{
    QSet<T> seen;
    seen.reserve(items.size());
    QList<T> result;
    for (const T& item : items) {
        if (!seen.contains(item)) {
            seen.insert(item);
            result.append(item);
        }
    }
    return result;
}

inline QStringList uniquedStrings(const QStringList& strings) { return uniqued(strings); }
inline QList<QUrl> uniquedURLs(const QList<QUrl>& urls) { return uniqued(urls); }

} // namespace M3U
