#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QtGlobal>

#include <optional>

namespace ui {

// The identifiers a collection shows: sections in order, each with its items in order. Items are
// unique across the snapshot (a repeated identifier is ignored); identifiers need qHash and ==.
template <typename S, typename I>
class DiffableSnapshot {
public:
    struct Location {
        int section;
        int item;
    };

    int numberOfSections() const { return int(sections_.size()); }
    int numberOfItems() const
    {
        int n = 0;
        for (const auto& items : items_)
            n += int(items.size());
        return n;
    }
    int numberOfItems(const S& section) const
    {
        const auto i = indexOfSection(section);
        return i ? int(items_[*i].size()) : 0;
    }
    const QList<S>& sectionIdentifiers() const { return sections_; }
    const QList<I>& itemIdentifiersAt(int sectionIndex) const { return items_[sectionIndex]; }
    QList<I> itemIdentifiers(const S& section) const
    {
        const auto i = indexOfSection(section);
        return i ? items_[*i] : QList<I>{};
    }
    QList<I> itemIdentifiers() const
    {
        QList<I> all;
        for (const auto& items : items_)
            all += items;
        return all;
    }
    std::optional<int> indexOfSection(const S& section) const
    {
        ensureSectionIndex();
        const auto it = sectionIndex_.constFind(section);
        return it == sectionIndex_.constEnd() ? std::nullopt : std::optional<int>(*it);
    }
    std::optional<Location> locationOf(const I& item) const
    {
        ensureItemIndex();
        const auto it = itemIndex_.constFind(item);
        return it == itemIndex_.constEnd() ? std::nullopt : std::optional<Location>(*it);
    }
    bool contains(const I& item) const { return locationOf(item).has_value(); }
    std::optional<S> sectionIdentifier(const I& item) const
    {
        const auto at = locationOf(item);
        return at ? std::optional<S>(sections_[at->section]) : std::nullopt;
    }

    void appendSections(const QList<S>& sections)
    {
        for (const S& s : sections) {
            if (indexOfSection(s))
                continue;
            sectionIndex_.insert(s, int(sections_.size()));
            sections_.append(s);
            items_.append(QList<I>{});
        }
    }
    void insertSections(const QList<S>& sections, const S& before)
    {
        const auto at = indexOfSection(before);
        if (!at)
            return appendSections(sections);
        int i = *at;
        for (const S& s : sections) {
            if (indexOfSection(s))
                continue;
            sections_.insert(i, s);
            items_.insert(i, QList<I>{});
            ++i;
            invalidate();
        }
    }
    void deleteSections(const QList<S>& sections)
    {
        for (const S& s : sections)
            if (const auto i = indexOfSection(s)) {
                sections_.removeAt(*i);
                items_.removeAt(*i);
                invalidate();
            }
    }
    // To the given section, or the last one; nothing without sections.
    void appendItems(const QList<I>& items, std::optional<S> section = std::nullopt)
    {
        if (sections_.isEmpty())
            return;
        const int target = section ? indexOfSection(*section).value_or(-1) : int(sections_.size()) - 1;
        if (target < 0)
            return;
        ensureItemIndex();
        itemIndex_.reserve(itemIndex_.size() + items.size());
        QList<I>& list = items_[target];
        list.reserve(list.size() + items.size());
        for (const I& item : items) {
            if (itemIndex_.contains(item))
                continue;
            itemIndex_.insert(item, Location{target, int(list.size())});
            list.append(item);
        }
    }
    void insertItems(const QList<I>& items, const I& anchor, bool after = false)
    {
        const auto at = locationOf(anchor);
        if (!at)
            return;
        QList<I>& list = items_[at->section];
        int i = at->item + (after ? 1 : 0);
        for (const I& item : items) {
            if (contains(item))
                continue;
            list.insert(i++, item);
            invalidateItems();
        }
    }
    void deleteItems(const QList<I>& items)
    {
        QSet<I> gone(items.cbegin(), items.cend());
        for (auto& list : items_)
            list.removeIf([&gone](const I& item) { return gone.contains(item); });
        invalidateItems();
        for (const I& item : items) {
            reloaded_.remove(item);
            reconfigured_.remove(item);
        }
    }
    void deleteAllItems()
    {
        sections_.clear();
        items_.clear();
        invalidate();
    }
    void moveItem(const I& item, const I& anchor, bool after = false)
    {
        if (item == anchor || !contains(item) || !contains(anchor))
            return;
        const auto from = *locationOf(item);
        items_[from.section].removeAt(from.item);
        invalidateItems();
        const auto to = *locationOf(anchor);
        items_[to.section].insert(to.item + (after ? 1 : 0), item);
        invalidateItems();
    }
    // Items whose cells are made again, or configured again in place.
    void reloadItems(const QList<I>& items)
    {
        for (const I& item : items)
            if (contains(item))
                reloaded_.insert(item);
    }
    void reconfigureItems(const QList<I>& items)
    {
        for (const I& item : items)
            if (contains(item))
                reconfigured_.insert(item);
    }
    const QSet<I>& reloadedItems() const { return reloaded_; }
    const QSet<I>& reconfiguredItems() const { return reconfigured_; }
    void clearReloads()
    {
        reloaded_.clear();
        reconfigured_.clear();
    }

    void ensureIndexes() const
    {
        ensureSectionIndex();
        ensureItemIndex();
    }

private:
    void invalidate()
    {
        sectionIndexValid_ = false;
        invalidateItems();
    }
    void invalidateItems() { itemIndexValid_ = false; }
    void ensureSectionIndex() const
    {
        if (sectionIndexValid_)
            return;
        sectionIndex_.clear();
        sectionIndex_.reserve(sections_.size());
        for (int i = 0; i < sections_.size(); ++i)
            sectionIndex_.insert(sections_[i], i);
        sectionIndexValid_ = true;
    }
    void ensureItemIndex() const
    {
        if (itemIndexValid_)
            return;
        itemIndex_.clear();
        qsizetype total = 0;
        for (const auto& list : items_)
            total += list.size();
        itemIndex_.reserve(total);
        for (int s = 0; s < items_.size(); ++s)
            for (int i = 0; i < items_[s].size(); ++i)
                itemIndex_.insert(items_[s][i], Location{s, i});
        itemIndexValid_ = true;
    }

    QList<S> sections_;
    QList<QList<I>> items_;
    QSet<I> reloaded_;
    QSet<I> reconfigured_;
    mutable QHash<S, int> sectionIndex_;
    mutable QHash<I, Location> itemIndex_;
    mutable bool sectionIndexValid_ = true;
    mutable bool itemIndexValid_ = true;
};

} // namespace ui
