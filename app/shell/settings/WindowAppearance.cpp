/*
 * Turns the stored interface style into an appearance of the shared theme and carries the theme
 * over to the Qt application. At start the theme is first tied to the desktop and the accent
 * colour, then the stored style is applied.
 */
#include "app/shell/settings/WindowAppearance.h"

#include "platform/color/AppColor.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"

namespace shell {

using platform::settings::InterfaceStyle;

ui::Appearance appearanceFor(InterfaceStyle style)
{
    switch (style) {
    case InterfaceStyle::light:
        return ui::Appearance::Light;
    case InterfaceStyle::dark:
        return ui::Appearance::Dark;
    case InterfaceStyle::unspecified:
        break;
    }
    return ui::Appearance::System;
}

void applyInterfaceStyle(InterfaceStyle style)
{
    ui::Theme::shared().setAppearance(appearanceFor(style));
    ui::Theme::shared().applyToApplication();
}

void applyStoredAppearance()
{
    namespace settings = platform::settings;
    ui::Theme& theme = ui::Theme::shared();
    theme.followDesktopAppearance();
    theme.followAccentColor(platform::color::AppColor::shared());
    // The kit's widgets repaint from the theme; Qt's own take the application palette.
    static bool restylesApplication = false;
    // Connect only once, however often this function runs: Qt cannot detect a duplicate connection
    // to a lambda, and each extra one would restyle the application again on every theme change.
    if (!restylesApplication) {
        QObject::connect(&theme, &ui::Theme::changed, &theme, [&theme] { theme.applyToApplication(); });
        restylesApplication = true;
    }
    applyInterfaceStyle(settings::AppDefaults<InterfaceStyle>::valueForKey(settings::keys::mainUserInterfaceStyle,
                                                                           settings::defaults::mainUserInterfaceStyle));
}

} // namespace shell
