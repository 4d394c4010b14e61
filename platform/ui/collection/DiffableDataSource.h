#pragma once

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/DiffableSnapshot.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ui {

namespace diffing {
// Positions (into `values`) of one longest strictly increasing subsequence: the items that keep
// their relative order; every other common item counts as moved.
std::vector<bool> longestIncreasing(const std::vector<int>& values);
// Lets go of a replaced snapshot on the thread pool: freeing ten thousand items holds the GUI
// thread for a millisecond. Whoever still shares it frees it later, wherever.
void release(std::shared_ptr<const void> snapshot);
} // namespace diffing

// Feeds a collection view from snapshots of identifiers. Applying a snapshot compares it with the
// current one and hands the view the smallest set of updates that turns one into the other:
// deletions, insertions, moves (items that left the longest run of unchanged order), reloads.
template <typename S, typename I>
class DiffableDataSource : public CollectionViewDataSource {
public:
    using Snapshot = DiffableSnapshot<S, I>;
    using CellProvider = std::function<CollectionViewCell*(CollectionView&, IndexPath, const I&)>;
    using SupplementaryProvider = std::function<CollectionReusableView*(CollectionView&, const QString& kind, IndexPath)>;

    DiffableDataSource(CollectionView* view, CellProvider cellProvider)
        : view_(view), cellProvider_(std::move(cellProvider)), current_(std::make_shared<Snapshot>())
    {
        view_->setDataSource(this);
    }
    ~DiffableDataSource() override
    {
        if (view_ && view_->dataSource() == this)
            view_->setDataSource(nullptr);
        diffing::release(std::move(current_));
    }

    SupplementaryProvider supplementaryViewProvider;

    Snapshot snapshot() const
    {
        Snapshot copy = *current_;
        copy.clearReloads();
        return copy;
    }
    std::optional<I> itemIdentifier(IndexPath path) const
    {
        if (path.section < 0 || path.section >= current_->numberOfSections())
            return std::nullopt;
        const auto& items = current_->itemIdentifiersAt(path.section);
        if (path.item < 0 || path.item >= items.size())
            return std::nullopt;
        return items[path.item];
    }
    std::optional<S> sectionIdentifier(int section) const
    {
        if (section < 0 || section >= current_->numberOfSections())
            return std::nullopt;
        return current_->sectionIdentifiers()[section];
    }
    std::optional<IndexPath> indexPath(const I& item) const
    {
        const auto at = current_->locationOf(item);
        return at ? std::optional<IndexPath>(IndexPath{at->section, at->item}) : std::nullopt;
    }

    // The update that turns the current snapshot into `next`.
    static CollectionUpdate difference(const std::shared_ptr<const Snapshot>& old, const std::shared_ptr<const Snapshot>& next)
    {
        CollectionUpdate u;
        old->ensureIndexes();
        next->ensureIndexes();
        const QList<S>& oldSections = old->sectionIdentifiers();
        const QList<S>& newSections = next->sectionIdentifiers();

        std::vector<int> oldSectionOfNew(size_t(newSections.size()), -1);
        for (int n = 0; n < newSections.size(); ++n)
            oldSectionOfNew[size_t(n)] = old->indexOfSection(newSections[n]).value_or(-1);
        for (int o = 0; o < oldSections.size(); ++o)
            if (!next->indexOfSection(oldSections[o]))
                u.deletedSections.append(o);
        {
            std::vector<int> order;
            std::vector<int> newIndex;
            for (int n = 0; n < newSections.size(); ++n) {
                if (oldSectionOfNew[size_t(n)] < 0)
                    u.insertedSections.append(n);
                else {
                    order.push_back(oldSectionOfNew[size_t(n)]);
                    newIndex.push_back(n);
                }
            }
            const std::vector<bool> kept = diffing::longestIncreasing(order);
            for (size_t k = 0; k < order.size(); ++k)
                if (!kept[k])
                    u.movedSections.append({order[k], newIndex[k]});
        }

        for (int n = 0; n < newSections.size(); ++n) {
            const int o = oldSectionOfNew[size_t(n)];
            const QList<I>& items = next->itemIdentifiersAt(n);
            std::vector<int> order;
            std::vector<int> newIndex;
            order.reserve(size_t(items.size()));
            newIndex.reserve(size_t(items.size()));
            for (int i = 0; i < items.size(); ++i) {
                const auto before = old->locationOf(items[i]);
                if (!before) {
                    u.insertedItems.append({n, i});
                } else if (before->section != o) {
                    u.movedItems.append({IndexPath{before->section, before->item}, IndexPath{n, i}});
                } else {
                    order.push_back(before->item);
                    newIndex.push_back(i);
                }
            }
            if (o < 0)
                continue;
            const std::vector<bool> kept = diffing::longestIncreasing(order);
            for (size_t k = 0; k < order.size(); ++k)
                if (!kept[k])
                    u.movedItems.append({IndexPath{o, order[k]}, IndexPath{n, newIndex[k]}});
        }
        // Items gone from sections that stay (a deleted section takes its items with it).
        for (int o = 0; o < oldSections.size(); ++o) {
            if (!next->indexOfSection(oldSections[o]))
                continue;
            const QList<I>& items = old->itemIdentifiersAt(o);
            for (int i = 0; i < items.size(); ++i)
                if (!next->contains(items[i]))
                    u.deletedItems.append({o, i});
        }
        for (const I& item : next->reloadedItems())
            if (const auto at = next->locationOf(item); at && old->contains(item))
                u.reloadedItems.append({at->section, at->item});
        for (const I& item : next->reconfiguredItems())
            if (const auto at = next->locationOf(item); at && old->contains(item))
                u.reconfiguredItems.append({at->section, at->item});
        std::sort(u.reloadedItems.begin(), u.reloadedItems.end());
        std::sort(u.reconfiguredItems.begin(), u.reconfiguredItems.end());
        u.newIndexPath = [old, next](IndexPath path) -> std::optional<IndexPath> {
            if (path.section < 0 || path.section >= old->numberOfSections())
                return std::nullopt;
            const QList<I>& items = old->itemIdentifiersAt(path.section);
            if (path.item < 0 || path.item >= items.size())
                return std::nullopt;
            const auto at = next->locationOf(items[path.item]);
            return at ? std::optional<IndexPath>(IndexPath{at->section, at->item}) : std::nullopt;
        };
        return u;
    }

    // Shows `next`, with the minimal updates; `animatingDifferences` is accepted for the callers'
    // sake, the view does not animate cell moves.
    void apply(Snapshot next, bool animatingDifferences = true)
    {
        Q_UNUSED(animatingDifferences);
        auto shared = std::make_shared<Snapshot>(std::move(next));
        shared->ensureIndexes();
        std::shared_ptr<Snapshot> old = current_;
        {
            const CollectionUpdate update = difference(current_, shared);
            shared->clearReloads();
            current_ = shared;
            if (view_)
                view_->performBatchUpdates(update);
        }
        diffing::release(std::move(old));
    }
    // Shows `next` without comparing: every cell is made again.
    void applySnapshotUsingReloadData(Snapshot next)
    {
        auto shared = std::make_shared<Snapshot>(std::move(next));
        shared->ensureIndexes();
        shared->clearReloads();
        current_ = shared;
        CollectionUpdate u;
        u.reloadData = true;
        if (view_)
            view_->performBatchUpdates(u);
    }

    int numberOfSections() const override { return current_->numberOfSections(); }
    int numberOfItems(int section) const override
    {
        return section >= 0 && section < current_->numberOfSections() ? int(current_->itemIdentifiersAt(section).size()) : 0;
    }
    CollectionViewCell* cellForItem(CollectionView& view, IndexPath path) override
    {
        const auto item = itemIdentifier(path);
        return item && cellProvider_ ? cellProvider_(view, path, *item) : nullptr;
    }
    CollectionReusableView* supplementaryView(CollectionView& view, const QString& kind, IndexPath path) override
    {
        return supplementaryViewProvider ? supplementaryViewProvider(view, kind, path) : nullptr;
    }

private:
    QPointer<CollectionView> view_;
    CellProvider cellProvider_;
    std::shared_ptr<Snapshot> current_;
};

} // namespace ui
