#pragma once

#include "platform/ui/collection/IndexPath.h"

#include <QList>
#include <QPair>

#include <functional>
#include <optional>

namespace ui {

// The model updates one snapshot change makes, as a collection view applies them: deletions in
// old positions, insertions and reloads in new positions, moves from old to new.
struct CollectionUpdate {
    bool reloadData = false;
    QList<int> deletedSections;
    QList<int> insertedSections;
    QList<QPair<int, int>> movedSections;
    QList<IndexPath> deletedItems;
    QList<IndexPath> insertedItems;
    QList<QPair<IndexPath, IndexPath>> movedItems;
    QList<IndexPath> reloadedItems;     // new cell
    QList<IndexPath> reconfiguredItems; // same cell, configured again
    // Where an item of the old model now is; nothing when it is gone.
    std::function<std::optional<IndexPath>(IndexPath)> newIndexPath;

    bool isEmpty() const
    {
        return !reloadData && deletedSections.isEmpty() && insertedSections.isEmpty() && movedSections.isEmpty() &&
               deletedItems.isEmpty() && insertedItems.isEmpty() && movedItems.isEmpty() && reloadedItems.isEmpty() &&
               reconfiguredItems.isEmpty();
    }
};

} // namespace ui
