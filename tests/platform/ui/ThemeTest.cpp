#include "KitTestSupport.h"

#include "platform/color/AppColor.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QSignalSpy>
#include <QTest>

#include "tests/support/TempHome.h"

using namespace ui;

TEST(ThemeTest, SystemAppearanceFollowsTheDesktopAnswer)
{
    Theme& theme = Theme::shared();
    theme.setAppearance(Appearance::System);
    theme.setSystemPrefersDark(std::nullopt);
    EXPECT_FALSE(theme.isDark()); // no answer: light
    QSignalSpy changed(&theme, &Theme::changed);
    theme.setSystemPrefersDark(true);
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(changed.count(), 1);
    theme.setAppearance(Appearance::Light);
    EXPECT_FALSE(theme.isDark());
    theme.setSystemPrefersDark(false); // ignored while a style is chosen: no change to tell
    EXPECT_EQ(changed.count(), 2);
    theme.setAppearance(Appearance::System);
    EXPECT_EQ(theme.palette().background, Theme::lightPalette().background);
}

TEST(ThemeTest, AccentColourDefaultsAndChanges)
{
    Theme& theme = Theme::shared();
    EXPECT_EQ(theme.accentColor(), QColor::fromRgb(0x0A84FF));
    QSignalSpy changed(&theme, &Theme::changed);
    theme.setAccentColor(QColor(0xFF, 0x9F, 0x0A));
    theme.setAccentColor(QColor(0xFF, 0x9F, 0x0A));
    EXPECT_EQ(changed.count(), 1);
    theme.setAccentColor(QColor::fromRgb(Theme::defaultAccent));
}

TEST(AnimationTest, SwitchMakesAnimationsJumpToTheirEnd)
{
    QWidget widget;
    widget.move(0, 0);
    bool done = false;
    {
        AnimationsDisabled off;
        EXPECT_EQ(Animation::animate(&widget, "pos", QPoint(50, 60), 300, Animation::Curve::Spring, [&] { done = true; }),
                  nullptr);
        EXPECT_EQ(widget.pos(), QPoint(50, 60));
        EXPECT_TRUE(done);
    }
    EXPECT_TRUE(Animation::enabled());
    done = false;
    auto* running = Animation::animate(&widget, "pos", QPoint(0, 0), 60, Animation::Curve::EaseOut, [&] { done = true; });
    ASSERT_NE(running, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(done, 1000);
    EXPECT_EQ(widget.pos(), QPoint(0, 0));
    const QEasingCurve spring = Animation::easing(Animation::Curve::Spring);
    EXPECT_NEAR(spring.valueForProgress(1.0), 1.0, 1e-9);
    EXPECT_NEAR(spring.valueForProgress(0.0), 0.0, 1e-9);
}

TEST(ThemeTest, FollowsTheUsersAccentColour)
{
    testsupport::TempHome home;
    auto& appColor = platform::color::AppColor::shared();
    Theme& theme = Theme::shared();
    theme.followAccentColor(appColor);
    EXPECT_EQ(theme.accentColor(), appColor.accentColor());
    appColor.setColor(platform::color::Color::fromHex(0x30D158));
    EXPECT_EQ(theme.accentColor(), QColor::fromRgb(0x30D158));
    appColor.setColor(platform::color::Color::fromHex(Theme::defaultAccent));
    EXPECT_EQ(theme.accentColor(), QColor::fromRgb(Theme::defaultAccent));
}
