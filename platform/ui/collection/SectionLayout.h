#pragma once

#include <QString>

#include <optional>

namespace ui {

// Directional insets in points (top, leading, bottom, trailing).
struct Insets {
    qreal top = 0, leading = 0, bottom = 0, trailing = 0;
    bool operator==(const Insets&) const = default;
};

// The supplementary view kinds a section can carry.
enum class ElementKind { SectionHeader, SectionFooter };
QString elementKindText(ElementKind kind); // "UICollectionElementKindSectionHeader" / "...Footer"

// A boundary item: as wide as the section, of a fixed height, aligned to the section's top.
struct BoundaryItem {
    QString kind;
    qreal height = 0;
    bool operator==(const BoundaryItem&) const = default;
};

// What the layout environment tells a section builder: the width inside the content insets.
struct LayoutEnvironment {
    qreal containerWidth = 0;
};

// One section's shape: groups of `itemsPerGroup` items side by side; groups follow one another
// downwards (one group per row), or sideways in a row that scrolls on its own. Lists are
// one-item groups with separators.
struct SectionLayout {
    enum class GroupWidth { FractionOfSection, Absolute };
    enum class GroupHeight { Absolute, FractionOfSectionWidth };
    // ContinuousGroupLeadingBoundary scrolls freely but always comes to rest with a group's leading
    // edge at the section's leading edge (or at the row's end).
    enum class Scrolling { None, Continuous, GroupPaging, ContinuousGroupLeadingBoundary };

    int itemsPerGroup = 1;
    GroupWidth groupWidthMode = GroupWidth::FractionOfSection;
    qreal groupWidth = 1.0;
    GroupHeight groupHeightMode = GroupHeight::Absolute;
    qreal groupHeight = 44;
    qreal interItemSpacing = 0;
    qreal interGroupSpacing = 0;
    Insets contentInsets;
    Insets groupInsets;
    Insets itemInsets;
    Scrolling orthogonalScrolling = Scrolling::None;

    bool isList = false;
    qreal separatorLeadingInset = 0; // lists only

    std::optional<BoundaryItem> boundaryItem; // a header (or footer, also at the top)
    QString decorationKind;                   // a background view behind the whole section

    // Sets the one boundary item, replacing any other, and returns the section.
    SectionLayout& withBoundaryItem(const QString& kind, qreal height);
    SectionLayout& withBoundaryItem(ElementKind kind, qreal height) { return withBoundaryItem(elementKindText(kind), height); }

    // Geometry for a section of layout width `width` (before its content insets).
    qreal contentWidth(qreal width) const { return width - contentInsets.leading - contentInsets.trailing; }
    qreal resolvedGroupWidth(qreal width) const;
    qreal resolvedGroupHeight(qreal width) const;
    // Width of one item cell inside a group (before item insets).
    qreal itemCellWidth(qreal width) const;
};

// The section shapes the screens share.
struct GridLayout {
    // n columns, height ratio r of the cells, spacing s, widened by c on both sides.
    static SectionLayout section(int columns, qreal spacing, qreal heightRatio, qreal inset);
    // As many columns as width ÷ item width rounds to (never fewer than one).
    static SectionLayout section(const LayoutEnvironment& environment, qreal itemWidth, qreal heightRatio, qreal spacing);
    // One poster per row, as wide as one column of that grid and 2.1 times as high.
    static SectionLayout posterSection(const LayoutEnvironment& environment, qreal itemWidth, qreal spacing);
    // A plain list with separators inset 12 from the leading edge.
    static SectionLayout listSection(const LayoutEnvironment& environment, qreal rowHeight = 44);
    // A row of n items per width, of height h, scrolling sideways.
    static SectionLayout rowSection(int columns, qreal height, const Insets& itemInsets, const Insets& groupInsets, qreal inset);
    // The declarative adaptive grid: as many columns of at least minimumWidth as fit, spacing
    // between them, padding around, cells heightRatio times as high as wide.
    static SectionLayout adaptiveSection(const LayoutEnvironment& environment, qreal minimumWidth, qreal spacing, qreal padding,
                                         qreal heightRatio);

    // round(width ÷ itemWidth) in single precision, halves away from zero, at least 1.
    static int columnCount(qreal width, qreal itemWidth);
};

} // namespace ui
