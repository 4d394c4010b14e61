// A widget's fade: whole at rest, faded where it stands now, whatever its parent did while it was
// partly see-through. The screens fade rows, bars and headers inside lists that scroll.
#include "platform/ui/theme/Fade.h"

#include "platform/ui/testing/Screenshot.h"
#include "tests/platform/ui/KitTestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ui;

using uitest::SolidWidget;
using uitest::blended;

namespace {

::testing::AssertionResult shows(const QImage& shot, QPoint at, QColor expected)
{
    const QColor seen = shot.pixelColor(at);
    if (std::abs(seen.red() - expected.red()) <= 3 && std::abs(seen.green() - expected.green()) <= 3 &&
        std::abs(seen.blue() - expected.blue()) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << at.x() << "," << at.y() << " " << seen.name().toStdString() << " instead of "
                                         << expected.name().toStdString();
}

// A page of blue in a window, scrolled by a scroll area, with a red block on it.
struct FadePage {
    QColor pageColour = Qt::blue, blockColour = Qt::red;
    QScrollArea window;
    SolidWidget* content = new SolidWidget(pageColour);
    SolidWidget* block = new SolidWidget(blockColour, content);

    FadePage()
    {
        window.resize(200, 300);
        window.setFrameShape(QFrame::NoFrame);
        window.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        window.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        content->resize(200, 1000);
        block->setGeometry(20, 100, 100, 40);
        window.setWidget(content);
        window.show();
    }
    QPoint blockCentre() const { return block->mapTo(&window, block->rect().center()); }
};

} // namespace

// Faded part way, then whole again (or still part way), then the page scrolls by more than the
// block's height: the block shows where it now stands, and the page where it stood.
TEST(FadeTest, AFadedWidgetShowsWhereItStandsAfterItsPageScrolls)
{
    for (const qreal end : {1.0, 0.5, 0.0}) {
        FadePage page;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
        Fade::set(page.block, 0.4);
        const QPoint before = page.blockCentre();
        EXPECT_TRUE(shows(Screenshot::grab(&page.window), before, blended(page.blockColour, page.pageColour, 0.4)));
        Fade::set(page.block, end);
        page.window.verticalScrollBar()->setValue(60);
        const QPoint after = page.blockCentre();
        ASSERT_EQ(after, before - QPoint(0, 60));

        const QImage shot = Screenshot::grab(&page.window);
        EXPECT_TRUE(shows(shot, after, blended(page.blockColour, page.pageColour, end))) << end;
        EXPECT_TRUE(shows(shot, before, page.pageColour)) << end << ": nothing left behind";
        EXPECT_EQ(Fade::of(page.block)->effect() != nullptr, end < 1) << "whole, the block paints as itself";
    }
}

// A fade in the running animation ends where it was sent, whole without an effect; a new widget is
// whole before any fade; a fade out leaves it shown but see-through for its caller to hide.
TEST(FadeTest, AFadeEndsAtItsValue)
{
    const struct {
        std::optional<qreal> from;
        qreal to;
    } cases[] = {{std::nullopt, 1.0}, {0.0, 1.0}, {1.0, 0.0}, {0.2, 0.6}};
    for (const auto& c : cases) {
        FadePage page;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
        if (c.from)
            Fade::set(page.block, *c.from);
        bool done = false;
        Fade::to(page.block, c.to, 120, Animation::Curve::EaseInOut, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_TRUE(shows(Screenshot::grab(&page.window), page.blockCentre(), blended(page.blockColour, page.pageColour, c.to)))
            << c.from.value_or(-1) << " to " << c.to;
        EXPECT_TRUE(page.block->isVisible());
        EXPECT_EQ(Fade::of(page.block)->effect() != nullptr, c.to < 1);
    }
}
