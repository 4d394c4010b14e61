#pragma once

#include "app/shell/settings/SettingsPage.h"

#include "platform/color/Color.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/InterfaceStyle.h"

#include <optional>

namespace shell {

// "Appearance": the interface style of every window ("Light", "Dark", "Follow System") and the
// accent colour: six presets and a custom colour. The custom row keeps the colour last picked
// there (a dashed outline while that is a preset), so it and the checked preset may disagree.
class AppearanceDestination : public SettingsPage {
    Q_OBJECT
public:
    explicit AppearanceDestination(QWidget* parent = nullptr);

    struct Preset {
        QString title;
        platform::color::Color color;
    };
    // The accent palette with the titles its rows show, in palette order.
    static QList<Preset> presets();

    platform::settings::InterfaceStyle userInterfaceStyle() const { return userInterfaceStyle_.value(); }
    // Stores the style and restyles every window at once (only stores it without a window).
    void chooseStyle(platform::settings::InterfaceStyle style);
    // Makes a preset the application's accent colour; the custom row stays as it is.
    void choosePreset(const platform::color::Color& color);
    // The custom row's colour, as the picker sets it: it becomes the application's accent colour.
    platform::color::Color accentColor() const { return accentColor_; }
    void setAccentColor(const platform::color::Color& color);

    // The preset the accent colour matches by its 0xRRGGBB value; none for a custom colour.
    static std::optional<int> checkedPreset(const platform::color::Color& accent);
    // Whether the custom row shows the dashed outline: its colour equals a preset.
    static bool customIsPreset(const platform::color::Color& custom);

protected:
    void build(ui::FormView& form) override;

private:
    void pickCustomColor();

    platform::settings::AppDefaults<platform::settings::InterfaceStyle> userInterfaceStyle_;
    platform::color::Color accentColor_;
};

} // namespace shell
