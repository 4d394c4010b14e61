#include "platform/color/AppColor.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"

#include <QCoreApplication>

namespace platform::color {

using settings::AppDefaults;

AppColor& AppColor::shared()
{
    static AppColor* instance = [] {
        auto* made = new AppColor; // lives for the whole process
        if (auto* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *instance;
}

AppColor::AppColor()
    : color_(AppDefaults<Color>::valueForKey(settings::keys::mainAppColor, Color::fromHex(settings::defaults::mainAppColor))),
      accentColor_(color_.toQColor())
{
    connect(&settings::SettingsNotifier::instance(), &settings::SettingsNotifier::changed, this,
            [this](const QString& key, const QVariant& value) {
                if (key == settings::keys::mainAppColor && value.metaType() == QMetaType::fromType<Color>())
                    setColor(value.value<Color>());
            });
}

void AppColor::setColor(const Color& color)
{
    color_ = color;
    emit colorChanged(color_);
    AppDefaults<Color>::setValueForKey(color_, settings::keys::mainAppColor);
    accentColor_ = color_.toQColor();
    emit accentColorChanged(accentColor_);
}

} // namespace platform::color
