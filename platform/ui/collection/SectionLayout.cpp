#include "platform/ui/collection/SectionLayout.h"

#include <cmath>

namespace ui {

QString elementKindText(ElementKind kind)
{
    return kind == ElementKind::SectionHeader ? QStringLiteral("UICollectionElementKindSectionHeader")
                                              : QStringLiteral("UICollectionElementKindSectionFooter");
}

SectionLayout& SectionLayout::withBoundaryItem(const QString& kind, qreal height)
{
    boundaryItem = BoundaryItem{kind, height};
    return *this;
}

qreal SectionLayout::resolvedGroupWidth(qreal width) const
{
    return groupWidthMode == GroupWidth::Absolute ? groupWidth : contentWidth(width) * groupWidth;
}

qreal SectionLayout::resolvedGroupHeight(qreal width) const
{
    return groupHeightMode == GroupHeight::Absolute ? groupHeight : contentWidth(width) * groupHeight;
}

qreal SectionLayout::itemCellWidth(qreal width) const
{
    const qreal inner = resolvedGroupWidth(width) - groupInsets.leading - groupInsets.trailing;
    const int n = std::max(1, itemsPerGroup);
    return std::max<qreal>(0, (inner - (n - 1) * interItemSpacing) / n);
}

int GridLayout::columnCount(qreal width, qreal itemWidth)
{
    if (itemWidth <= 0)
        return 1;
    // Single precision on purpose: the column count of the original rounds a float quotient.
    const float quotient = float(width) / float(itemWidth);
    return std::max(1, int(std::lround(quotient)));
}

SectionLayout GridLayout::section(int columns, qreal spacing, qreal heightRatio, qreal inset)
{
    const int n = std::max(1, columns);
    SectionLayout s;
    s.itemsPerGroup = n;
    s.groupWidthMode = SectionLayout::GroupWidth::FractionOfSection;
    s.groupWidth = 1.0;
    s.groupHeightMode = SectionLayout::GroupHeight::FractionOfSectionWidth;
    s.groupHeight = heightRatio / n;
    s.interItemSpacing = spacing;
    s.contentInsets = {0, -inset, spacing, -inset};
    return s;
}

SectionLayout GridLayout::section(const LayoutEnvironment& environment, qreal itemWidth, qreal heightRatio, qreal spacing)
{
    const qreal w = environment.containerWidth;
    const int n = columnCount(w, itemWidth);
    SectionLayout s;
    s.itemsPerGroup = n;
    s.groupWidth = 1.0;
    s.groupHeightMode = SectionLayout::GroupHeight::Absolute;
    s.groupHeight = (w - (n + 1) * spacing) * heightRatio / n;
    s.groupInsets = {0, spacing, 0, spacing};
    s.interItemSpacing = spacing;
    s.interGroupSpacing = spacing;
    return s;
}

SectionLayout GridLayout::posterSection(const LayoutEnvironment& environment, qreal itemWidth, qreal spacing)
{
    const qreal w = environment.containerWidth;
    const int n = columnCount(w, itemWidth);
    SectionLayout s;
    s.itemsPerGroup = 1;
    s.groupWidthMode = SectionLayout::GroupWidth::Absolute;
    s.groupWidth = (w - spacing) / n;
    s.groupHeight = (w - (n + 1) * spacing) * 2.1 / n;
    s.groupInsets = {0, spacing / 2, 0, spacing / 2};
    s.contentInsets = {0, spacing / 2, 0, spacing / 2};
    return s;
}

SectionLayout GridLayout::listSection(const LayoutEnvironment&, qreal rowHeight)
{
    SectionLayout s;
    s.isList = true;
    s.itemsPerGroup = 1;
    s.groupHeight = rowHeight;
    s.separatorLeadingInset = 12;
    return s;
}

SectionLayout GridLayout::rowSection(int columns, qreal height, const Insets& itemInsets, const Insets& groupInsets, qreal inset)
{
    SectionLayout s;
    s.itemsPerGroup = std::max(1, columns);
    s.groupHeight = height;
    s.itemInsets = itemInsets;
    s.groupInsets = groupInsets;
    s.contentInsets = {0, -inset, 0, -inset};
    s.orthogonalScrolling = SectionLayout::Scrolling::Continuous;
    return s;
}

SectionLayout GridLayout::adaptiveSection(const LayoutEnvironment& environment, qreal minimumWidth, qreal spacing, qreal padding,
                                          qreal heightRatio)
{
    const qreal available = environment.containerWidth - 2 * padding;
    const int n = std::max(1, int(std::floor((available + spacing) / (std::max<qreal>(1, minimumWidth) + spacing))));
    const qreal itemWidth = std::max<qreal>(0, (available - (n - 1) * spacing) / n);
    SectionLayout s;
    s.itemsPerGroup = n;
    s.groupHeight = itemWidth * heightRatio;
    s.interItemSpacing = spacing;
    s.interGroupSpacing = spacing;
    s.contentInsets = {padding, padding, padding, padding};
    return s;
}

} // namespace ui
