#include "KitTestSupport.h"

#include "platform/ui/layout/AnchorLayout.h"

#include <QLabel>

using namespace ui;

TEST(AnchorLayoutTest, InsetTableResolvesPerSide)
{
    using R = ResolvedInsets;
    struct Case { EdgeInsets table; R expected; };
    const std::vector<Case> cases = {
        {{{{Edge::All, 8}, {Edge::Top, 0}}}, R{0, 8, 8, 8}},
        {{{{Edge::Vertical, 4}}}, R{4, 4, std::nullopt, std::nullopt}},
        {{{{Edge::Others, 2}, {Edge::Horizontal, 10}}}, R{2, 2, 10, 10}},
        {{{{Edge::All, 1}, {Edge::Others, 2}}}, R{1, 1, 1, 1}},
        {{}, R{}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ResolvedInsets::from(cases[i].table), cases[i].expected) << "case " << i;
}

TEST(AnchorLayoutTest, PinnedViewFollowsItsContainer)
{
    QWidget container;
    container.resize(300, 200);
    container.show(); // hidden widgets get their resize events only when shown
    QWidget view;
    pin(&view, &container, EdgeInsets{{{Edge::All, 8}, {Edge::Top, 0}}});
    EXPECT_EQ(view.parentWidget(), &container);
    EXPECT_EQ(view.geometry(), QRect(8, 0, 284, 192));
    container.resize(400, 100);
    EXPECT_EQ(view.geometry(), QRect(8, 0, 384, 92));
}

TEST(AnchorLayoutTest, PinningInsideKeepsOrderAndPinningElsewhereMoves)
{
    QWidget container, other;
    QWidget a(&container), b(&container);
    pin(&a, &container, 0); // already inside: stays below b
    EXPECT_EQ(container.children().indexOf(&a) < container.children().indexOf(&b), true);
    QWidget* c = new QWidget(&other);
    pin(c, &container, 0, nullptr, &a); // elsewhere: moved, below a
    EXPECT_EQ(c->parentWidget(), &container);
}

TEST(AnchorLayoutTest, AnchorsSizesAndAspectRatio)
{
    QWidget container;
    container.resize(400, 300);
    QWidget sized, ratio, centred, proportional;
    anchor(&sized, &container, {}, AnchorSize{.width = 220, .height = 80});
    EXPECT_EQ(sized.size(), QSize(220, 80));
    // Aspect 2 with only top and leading anchors: width follows height and height width, so the
    // size hint seeds one side.
    ratio.setFixedHeight(50);
    anchor(&ratio, &container, {AnchorEdge::Top, AnchorEdge::Leading}, AnchorSize{.height = 50, .aspectRatio = 2});
    EXPECT_EQ(ratio.geometry(), QRect(0, 0, 100, 50));
    anchor(&centred, &container, {AnchorEdge::CenterX, AnchorEdge::CenterY}, AnchorSize{.width = 100, .height = 58});
    EXPECT_EQ(centred.geometry(), QRect(150, 121, 100, 58));
    anchor(&proportional, &container, {AnchorEdge::Bottom, AnchorEdge::Trailing},
           AnchorSize{.widthMultiplier = 0.5, .heightMultiplier = 0.25});
    EXPECT_EQ(proportional.geometry(), QRect(200, 225, 200, 75));
    EXPECT_TRUE(hasVerticalAnchor({AnchorEdge::CenterY}));
    EXPECT_FALSE(hasHorizontalAnchor({AnchorEdge::Top, AnchorEdge::Bottom}));
}

TEST(AnchorLayoutTest, CentredColumnNeverWiderThanItsMaximum)
{
    QWidget container;
    container.resize(1000, 100);
    container.show();
    QWidget view(&container);
    centerHorizontally(&view, 600, 20);
    EXPECT_EQ(view.x(), 200);
    EXPECT_EQ(view.width(), 600);
    container.resize(400, 100);
    EXPECT_EQ(view.x(), 20);
    EXPECT_EQ(view.width(), 360);
}

TEST(AnchorLayoutTest, PinnedAgainstAnotherTargetFollowsIt)
{
    QWidget container;
    container.resize(300, 300);
    container.show();
    QWidget guide(&container);
    guide.setGeometry(10, 20, 100, 50);
    guide.show();
    QWidget view;
    pin(&view, &container, EdgeInsets::all(5), nullptr, nullptr, &guide);
    EXPECT_EQ(view.geometry(), QRect(15, 25, 90, 40));
    guide.setGeometry(0, 0, 50, 50);
    EXPECT_EQ(view.geometry(), QRect(5, 5, 40, 40));
}
