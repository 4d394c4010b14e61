#include "platform/ui/collection/CollectionLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

void CollectionLayout::prepare(qreal width, const std::vector<int>& itemCounts)
{
    width_ = width;
    sections_.resize(itemCounts.size());
    qreal y = 0;
    const LayoutEnvironment environment{width};
    for (size_t i = 0; i < itemCounts.size(); ++i) {
        SectionGeometry& g = sections_[i];
        g.layout = provider_ ? provider_(int(i), environment) : GridLayout::listSection(environment);
        const SectionLayout& l = g.layout;
        g.itemCount = itemCounts[i];
        g.top = y;
        const qreal boundary = l.boundaryItem ? l.boundaryItem->height : 0;
        g.contentTop = y + boundary + l.contentInsets.top;
        g.groupWidth = l.resolvedGroupWidth(width);
        g.groupHeight = std::max<qreal>(0, l.resolvedGroupHeight(width));
        g.itemWidth = l.itemCellWidth(width);
        const int perGroup = std::max(1, l.itemsPerGroup);
        g.groupCount = (g.itemCount + perGroup - 1) / perGroup;
        qreal contentHeight = 0;
        if (g.groupCount > 0) {
            if (l.orthogonalScrolling != SectionLayout::Scrolling::None) {
                contentHeight = g.groupHeight;
                g.contentWidth = g.groupCount * g.groupWidth + (g.groupCount - 1) * l.interGroupSpacing;
            } else {
                contentHeight = g.groupCount * g.groupHeight + (g.groupCount - 1) * l.interGroupSpacing;
            }
        }
        g.height = boundary + l.contentInsets.top + contentHeight + l.contentInsets.bottom;
        y += g.height;
    }
    height_ = y;
}

QRectF CollectionLayout::frameForItem(IndexPath path) const
{
    if (path.section < 0 || path.section >= sectionCount())
        return {};
    const SectionGeometry& g = sections_[size_t(path.section)];
    if (path.item < 0 || path.item >= g.itemCount)
        return {};
    const SectionLayout& l = g.layout;
    const int perGroup = std::max(1, l.itemsPerGroup);
    const int group = path.item / perGroup;
    const int column = path.item % perGroup;
    qreal groupX = l.contentInsets.leading;
    qreal groupY = g.contentTop;
    if (l.orthogonalScrolling != SectionLayout::Scrolling::None)
        groupX += group * (g.groupWidth + l.interGroupSpacing);
    else
        groupY += group * (g.groupHeight + l.interGroupSpacing);
    const qreal x = groupX + l.groupInsets.leading + column * (g.itemWidth + l.interItemSpacing);
    const qreal y = groupY + l.groupInsets.top;
    const qreal h = g.groupHeight - l.groupInsets.top - l.groupInsets.bottom;
    QRectF cell(x, y, g.itemWidth, h);
    return cell.adjusted(l.itemInsets.leading, l.itemInsets.top, -l.itemInsets.trailing, -l.itemInsets.bottom);
}

QRectF CollectionLayout::boundaryFrame(int section) const
{
    if (section < 0 || section >= sectionCount())
        return {};
    const SectionGeometry& g = sections_[size_t(section)];
    if (!g.layout.boundaryItem)
        return {};
    return QRectF(0, g.top, width_, g.layout.boundaryItem->height);
}

QRectF CollectionLayout::sectionFrame(int section) const
{
    if (section < 0 || section >= sectionCount())
        return {};
    const SectionGeometry& g = sections_[size_t(section)];
    return QRectF(0, g.top, width_, g.height);
}

QRectF CollectionLayout::separatorFrame(IndexPath path) const
{
    const QRectF item = frameForItem(path);
    if (item.isNull())
        return {};
    const qreal inset = sections_[size_t(path.section)].layout.separatorLeadingInset;
    return QRectF(item.left() + inset, item.bottom() - 0.5, item.width() - inset, 0.5);
}

int CollectionLayout::sectionAt(qreal y) const
{
    if (sections_.empty() || y < 0 || y >= height_)
        return -1;
    auto it = std::upper_bound(sections_.begin(), sections_.end(), y,
                               [](qreal value, const SectionGeometry& g) { return value < g.top; });
    return int(std::distance(sections_.begin(), it)) - 1;
}

QList<int> CollectionLayout::sectionsIn(const QRectF& rect) const
{
    QList<int> list;
    int first = sectionAt(std::max<qreal>(0, rect.top()));
    if (first < 0)
        first = rect.top() < 0 ? 0 : sectionCount();
    for (int s = first; s < sectionCount() && sections_[size_t(s)].top < rect.bottom(); ++s)
        if (sections_[size_t(s)].height > 0 || sections_[size_t(s)].top >= rect.top())
            list.append(s);
    return list;
}

QList<IndexPath> CollectionLayout::itemsIn(const QRectF& rect, const std::function<qreal(int)>& offsetOf) const
{
    QList<IndexPath> list;
    for (int s : sectionsIn(rect)) {
        const SectionGeometry& g = sections_[size_t(s)];
        if (g.itemCount == 0)
            continue;
        const SectionLayout& l = g.layout;
        const int perGroup = std::max(1, l.itemsPerGroup);
        if (l.orthogonalScrolling != SectionLayout::Scrolling::None) {
            if (g.contentTop + g.groupHeight < rect.top() || g.contentTop > rect.bottom())
                continue;
            const qreal offset = offsetOf ? offsetOf(s) : 0;
            const qreal step = g.groupWidth + l.interGroupSpacing;
            const qreal left = rect.left() + offset - l.contentInsets.leading;
            const qreal right = rect.right() + offset - l.contentInsets.leading;
            const int firstGroup = std::max(0, step > 0 ? int(std::floor(left / step)) : 0);
            const int lastGroup = std::min(g.groupCount - 1, step > 0 ? int(std::floor(right / step)) : g.groupCount - 1);
            for (int group = firstGroup; group <= lastGroup; ++group)
                for (int c = 0; c < perGroup; ++c) {
                    const int item = group * perGroup + c;
                    if (item < g.itemCount)
                        list.append({s, item});
                }
            continue;
        }
        const qreal step = g.groupHeight + l.interGroupSpacing;
        const qreal top = rect.top() - g.contentTop;
        const qreal bottom = rect.bottom() - g.contentTop;
        const int firstGroup = std::max(0, step > 0 ? int(std::floor(top / step)) : 0);
        const int lastGroup = std::min(g.groupCount - 1, step > 0 ? int(std::floor(bottom / step)) : g.groupCount - 1);
        for (int group = firstGroup; group <= lastGroup; ++group)
            for (int c = 0; c < perGroup; ++c) {
                const int item = group * perGroup + c;
                if (item < g.itemCount)
                    list.append({s, item});
            }
    }
    return list;
}

} // namespace ui
