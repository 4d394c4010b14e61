#pragma once

#include "app/model/M3UChannel.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace M3U {

// The name of the category of channels without a (non-empty) "group-title": "⏤⏤".
QString ungroupedCategoryName();

// The channels of one title inside a category. Every grouping makes fresh ids, so collections of
// two groupings never compare equal.
struct Collection {
    QUuid id = QUuid::createUuid();
    QList<Channel> channels;
    bool isHidden = true;

    bool operator==(const Collection& other) const = default;
};

// The channels of one "group-title", as collections of equal titles in first-appearance order.
struct Category {
    QUuid id = QUuid::createUuid();
    QList<Collection> collections;
    int numberOfChannels = 0;

    // The "group-title" of the first channel when it is there and not empty, else "⏤⏤".
    QString name() const;
    // The channels of all collections, in order.
    QList<Channel> channels() const;

    bool operator==(const Category& other) const = default;
};

// Groups channels by "group-title" (groups in order of first appearance; a missing or empty
// value is the "⏤⏤" group), and inside each group by title. The stored `group` field plays no
// part. Linear in the number of channels.
QList<Category> groupCategories(const QList<Channel>& channels);

size_t qHash(const Collection& collection, size_t seed = 0) noexcept;
size_t qHash(const Category& category, size_t seed = 0) noexcept;

} // namespace M3U
