#include "platform/settings/SettingsNotifier.h"

#include <QCoreApplication>

namespace platform::settings {

SettingsNotifier& SettingsNotifier::instance()
{
    // Never released: settings may be written until the very end of the process.
    static SettingsNotifier* notifier = [] {
        auto* made = new SettingsNotifier;
        if (auto* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *notifier;
}

} // namespace platform::settings
