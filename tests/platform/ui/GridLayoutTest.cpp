#include "platform/ui/collection/CollectionLayout.h"
#include "platform/ui/collection/SectionLayout.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {
std::vector<int> counts(std::initializer_list<int> list) { return std::vector<int>(list); }
} // namespace

TEST(GridLayoutTest, AdaptiveColumnsAndRowHeights)
{
    struct Case { qreal width, itemWidth, spacing, ratio; int columns; qreal rowHeight, tileWidth; };
    const Case cases[] = {
        {390, 180, 6, 0.8875, 2, 165.075, 186},      // phone
        {1024, 240, 12, 0.8875, 4, 213.8875, 241},   // 4.27 rounds down
        {1100, 240, 12, 0.8875, 5, 0, 0},            // 4.58 rounds up
        {100, 240, 12, 0.8875, 1, 0, 0},             // never below one column
    };
    for (const auto& c : cases) {
        const SectionLayout s = GridLayout::section(LayoutEnvironment{c.width}, c.itemWidth, c.ratio, c.spacing);
        EXPECT_EQ(s.itemsPerGroup, c.columns) << c.width;
        if (c.rowHeight > 0) {
            EXPECT_NEAR(s.resolvedGroupHeight(c.width), c.rowHeight, 1e-9) << c.width;
            EXPECT_NEAR(s.itemCellWidth(c.width), c.tileWidth, 1e-9) << c.width;
        }
        EXPECT_GT(s.resolvedGroupHeight(c.width), 0);
    }
    EXPECT_EQ(GridLayout::columnCount(450, 180), 3); // 2.5: halves away from zero
}

TEST(GridLayoutTest, PhoneGridFramesTheWorkedExample)
{
    CollectionLayout layout([](int, const LayoutEnvironment& env) {
        SectionLayout s = GridLayout::section(env, 180, 0.8875, 6);
        s.contentInsets = {0, 0, 6, 0};
        s.withBoundaryItem(ElementKind::SectionHeader, 40);
        return s;
    });
    layout.prepare(390, counts({3, 2}));
    EXPECT_EQ(layout.boundaryFrame(0), QRectF(0, 0, 390, 40));
    const QRectF first = layout.frameForItem({0, 0});
    const QRectF second = layout.frameForItem({0, 1});
    const QRectF third = layout.frameForItem({0, 2});
    EXPECT_NEAR(first.x(), 6, 1e-9);
    EXPECT_NEAR(first.width(), 186, 1e-9);
    EXPECT_NEAR(first.height(), 165.075, 1e-9);
    EXPECT_NEAR(second.x() - first.right(), 6, 1e-9);
    EXPECT_NEAR(390 - second.right(), 6, 1e-9);
    EXPECT_NEAR(third.y() - first.bottom(), 6, 1e-9);
    // Two rows, the gap between them, and 6 below the last row.
    EXPECT_NEAR(layout.section(0).height, 40 + 2 * 165.075 + 6 + 6, 1e-9);
    EXPECT_NEAR(layout.boundaryFrame(1).top(), layout.section(0).height, 1e-9);
}

TEST(GridLayoutTest, PosterColumnAndFixedGrid)
{
    const SectionLayout poster = GridLayout::posterSection(LayoutEnvironment{390}, 180, 10);
    CollectionLayout layout([&](int section, const LayoutEnvironment& env) {
        return section == 0 ? GridLayout::posterSection(env, 180, 10) : GridLayout::section(3, 6, 1.5, 8);
    });
    layout.prepare(390, counts({2, 4}));
    EXPECT_NEAR(poster.resolvedGroupWidth(390), 190, 1e-9);
    const QRectF a = layout.frameForItem({0, 0});
    const QRectF b = layout.frameForItem({0, 1});
    EXPECT_NEAR(a.width(), 180, 1e-9);
    EXPECT_NEAR(a.height(), 378, 1e-9);
    EXPECT_NEAR(a.x(), 10, 1e-9); // section inset 5 + group inset 5
    EXPECT_NEAR(b.y(), a.bottom(), 1e-9); // one poster per row
    EXPECT_NEAR(b.x(), a.x(), 1e-9);

    // Fixed grid: widened by 8 on each side, three cells with ratio 1.5 before spacing.
    const QRectF g0 = layout.frameForItem({1, 0});
    const QRectF g2 = layout.frameForItem({1, 2});
    const qreal sectionWidth = 390 + 16;
    EXPECT_NEAR(g0.x(), -8, 1e-9);
    EXPECT_NEAR(g2.right(), 390 + 8, 1e-9);
    EXPECT_NEAR(g0.height(), sectionWidth * 1.5 / 3, 1e-9);
    EXPECT_NEAR(g0.width(), (sectionWidth - 12) / 3, 1e-9);
    EXPECT_NEAR(layout.frameForItem({1, 3}).y(), g0.bottom(), 1e-9);
}

TEST(GridLayoutTest, RowScrollsSidewaysAndListsHaveInsetSeparators)
{
    CollectionLayout layout([](int section, const LayoutEnvironment& env) {
        if (section == 0) {
            SectionLayout s;
            s.groupWidthMode = SectionLayout::GroupWidth::Absolute;
            s.groupWidth = 220;
            s.groupHeight = 80;
            s.interGroupSpacing = 20;
            s.contentInsets = {0, 20, 20, 20};
            s.orthogonalScrolling = SectionLayout::Scrolling::GroupPaging;
            return s;
        }
        if (section == 1)
            return GridLayout::rowSection(2, 100, Insets{2, 2, 2, 2}, Insets{0, 4, 0, 4}, 10);
        return GridLayout::listSection(env);
    });
    layout.prepare(400, counts({3, 5, 3}));
    EXPECT_EQ(layout.frameForItem({0, 0}), QRectF(20, 0, 220, 80));
    EXPECT_EQ(layout.frameForItem({0, 2}), QRectF(20 + 2 * 240, 0, 220, 80)); // beyond the width: scrolls
    EXPECT_NEAR(layout.section(0).height, 100, 1e-9);
    // Row: 2 items per width of 420, 3 groups side by side.
    const QRectF r0 = layout.frameForItem({1, 0});
    const QRectF r2 = layout.frameForItem({1, 2});
    EXPECT_NEAR(r0.x(), -10 + 4 + 2, 1e-9);
    EXPECT_NEAR(r2.x() - r0.x(), 420, 1e-9);
    EXPECT_NEAR(r0.height(), 96, 1e-9);
    EXPECT_NEAR(layout.section(1).contentWidth, 3 * 420, 1e-9);
    // Sideways items are found through the section's own offset.
    const QList<IndexPath> seen = layout.itemsIn(QRectF(0, 0, 400, 90), [](int s) { return s == 0 ? 480.0 : 0.0; });
    EXPECT_EQ(seen, (QList<IndexPath>{{0, 1}, {0, 2}}));
    EXPECT_EQ(layout.separatorFrame({2, 0}).left(), 12);
    EXPECT_EQ(layout.frameForItem({2, 1}).height(), 44);
}

TEST(GridLayoutTest, BoundaryItemReplacesTheEarlierOne)
{
    SectionLayout s = GridLayout::listSection(LayoutEnvironment{300});
    s.withBoundaryItem(ElementKind::SectionHeader, 44).withBoundaryItem(ElementKind::SectionFooter, 30);
    ASSERT_TRUE(s.boundaryItem);
    EXPECT_EQ(s.boundaryItem->kind, elementKindText(ElementKind::SectionFooter));
    EXPECT_EQ(s.boundaryItem->height, 30);
}

TEST(GridLayoutTest, AdaptiveDeclarativeGrid)
{
    // Minimum 100, gap 12, padding 12: 390 wide holds three columns.
    const SectionLayout s = GridLayout::adaptiveSection(LayoutEnvironment{390}, 100, 12, 12, 4.0 / 3.0);
    EXPECT_EQ(s.itemsPerGroup, 3);
    EXPECT_NEAR(s.itemCellWidth(390), (390 - 24 - 24) / 3.0, 1e-9);
    EXPECT_NEAR(s.resolvedGroupHeight(390), s.itemCellWidth(390) * 4 / 3, 1e-9);
    EXPECT_EQ(GridLayout::adaptiveSection(LayoutEnvironment{60}, 100, 12, 12, 1).itemsPerGroup, 1);
}
