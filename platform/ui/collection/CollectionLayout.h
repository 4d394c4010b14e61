#pragma once

#include "platform/ui/collection/IndexPath.h"
#include "platform/ui/collection/SectionLayout.h"

#include <QList>
#include <QRectF>

#include <functional>
#include <vector>

namespace ui {

// The compositional layout of a collection: a section provider gives each section its shape for
// the current width; prepare() places the sections one below the other. Item frames are computed
// on demand from row and column, so the cost of a layout pass follows the number of sections,
// not the number of items.
class CollectionLayout {
public:
    using SectionProvider = std::function<SectionLayout(int section, const LayoutEnvironment& environment)>;

    struct SectionGeometry {
        SectionLayout layout;
        int itemCount = 0;
        qreal top = 0;          // section top (its boundary item starts here)
        qreal contentTop = 0;   // first row, after the boundary item and the top inset
        qreal height = 0;       // whole section, boundary item and insets included
        qreal groupWidth = 0;
        qreal groupHeight = 0;
        qreal itemWidth = 0;
        int groupCount = 0;
        qreal contentWidth = 0;  // width of the items' row for sideways sections
    };

    explicit CollectionLayout(SectionProvider provider = {}) : provider_(std::move(provider)) {}
    void setSectionProvider(SectionProvider provider) { provider_ = std::move(provider); }

    void prepare(qreal width, const std::vector<int>& itemCounts);
    qreal width() const { return width_; }
    qreal contentHeight() const { return height_; }
    int sectionCount() const { return int(sections_.size()); }
    const SectionGeometry& section(int index) const { return sections_[size_t(index)]; }

    // Frames in content coordinates; a sideways section's frames ignore its scroll offset.
    QRectF frameForItem(IndexPath path) const;
    QRectF boundaryFrame(int section) const; // empty when the section has none
    QRectF sectionFrame(int section) const;  // the decoration's frame
    QRectF separatorFrame(IndexPath path) const; // lists: the line under an item

    // Items whose frames meet `rect` (content coordinates); `offsetOf` gives each sideways
    // section's horizontal offset. Sections in order, items in order.
    QList<IndexPath> itemsIn(const QRectF& rect, const std::function<qreal(int section)>& offsetOf = {}) const;
    QList<int> sectionsIn(const QRectF& rect) const;
    int sectionAt(qreal y) const; // -1 above the first or below the last

private:
    SectionProvider provider_;
    std::vector<SectionGeometry> sections_;
    qreal width_ = 0;
    qreal height_ = 0;
};

} // namespace ui
