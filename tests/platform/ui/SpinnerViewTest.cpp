#include "KitTestSupport.h"

#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/theme/Theme.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace ui;

TEST(SpinnerViewTest, TwelveSpokesThirtyDegreesApartSizedByTheHeight)
{
    for (int i = 0; i < 12; ++i) {
        const auto spoke = SpinnerView::spoke(i, 12, QSizeF(40, 40));
        EXPECT_NEAR(qRadiansToDegrees(spoke.angle), 30.0 * i, 1e-9);
        EXPECT_DOUBLE_EQ(spoke.thickness, 4);
        EXPECT_DOUBLE_EQ(spoke.length, 8);
        EXPECT_NEAR(std::hypot(spoke.centre.x(), spoke.centre.y()), 16, 1e-9);
    }
    // Spoke 0 points right; y grows downwards, so spoke 3 points down (clockwise).
    EXPECT_NEAR(SpinnerView::spoke(3, 12, QSizeF(40, 40)).centre.y(), 16, 1e-9);
    // Not square: tied to the height, on an ellipse.
    const auto wide = SpinnerView::spoke(0, 12, QSizeF(100, 40));
    EXPECT_DOUBLE_EQ(wide.thickness, 4);
    EXPECT_NEAR(wide.centre.x(), 46, 1e-9);
    EXPECT_NEAR(SpinnerView::spoke(3, 12, QSizeF(100, 40)).centre.y(), 16, 1e-9);
}

TEST(SpinnerViewTest, BrightSpokeTurnsClockwiseEveryThreeQuartersOfASecond)
{
    auto brightest = [](qreal t) {
        int best = 0;
        for (int i = 1; i < 12; ++i)
            if (SpinnerView::opacity(i, 12, t) > SpinnerView::opacity(best, 12, t))
                best = i;
        return best;
    };
    EXPECT_EQ(brightest(0), 0);
    EXPECT_DOUBLE_EQ(SpinnerView::opacity(0, 12, 0), 1.0);
    EXPECT_GT(SpinnerView::opacity(11, 12, 0), SpinnerView::opacity(10, 12, 0)); // trail behind
    const qreal step = 0.75 / 12;
    EXPECT_EQ(brightest(step * 1.01), 1);
    EXPECT_EQ(brightest(step * 6.01), 6);
    EXPECT_EQ(brightest(0.75 + step * 0.5), 0); // a full turn later
    for (qreal t = 0; t < 2; t += 0.013)
        for (int i = 0; i < 12; ++i)
            EXPECT_GE(SpinnerView::opacity(i, 12, t), 0.1);
}

TEST(SpinnerViewTest, ColourFollowsTheAppearance)
{
    SpinnerView spinner;
    Theme::shared().setAppearance(Appearance::Dark);
    EXPECT_EQ(spinner.effectiveColor(), Theme::darkPalette().lightGray);
    Theme::shared().setAppearance(Appearance::Light);
    EXPECT_EQ(spinner.effectiveColor(), Theme::lightPalette().secondaryLabel);
    Theme::shared().setAppearance(Appearance::System);
    SpinnerView none(nullptr, 0);
    none.resize(40, 40);
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    none.render(&canvas, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(canvas.pixelColor(20, 20).alpha(), 0); // draws nothing
}

TEST(PillButtonTest, LoadingShowsTheSpinnerAndSwallowsClicks)
{
    PillButton button("Update");
    button.resize(120, 36);
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    button.setLoading(true);
    EXPECT_TRUE(button.spinner()->isVisible());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    button.setLoading(false);
    EXPECT_FALSE(button.spinner()->isVisible());
}

TEST(SwitchTest, TogglesAndSlidesTheKnob)
{
    AnimationsDisabled still;
    Switch toggle;
    toggle.show();
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 1.0);
    toggle.setChecked(false);
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 0.0);
}

TEST(SpinnerViewTest, IndicatorFormHidesWhenStopped)
{
    SpinnerView spinner;
    spinner.setHidesWhenStopped(true);
    spinner.startAnimating();
    EXPECT_TRUE(spinner.isVisible());
    spinner.stopAnimating();
    EXPECT_FALSE(spinner.isVisible());
    EXPECT_FALSE(spinner.isAnimating());
}
