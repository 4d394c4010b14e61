#pragma once

#include "app/shell/settings/SettingsPage.h"

#include "platform/settings/AppDefaults.h"

#include <optional>

namespace ui {
class Switch;
}

namespace shell {

// "General": deinterlacing and reconnecting of streams, the preferred audio and subtitle
// languages (each on its own page) and the two guide switches, which are independent: "EPG
// Notification" stays usable with "EPG" off.
class GeneralView : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralView(QWidget* parent = nullptr);

    // The switch labelled `title`, in the list as it is now.
    ui::Switch* toggle(const QString& title) const;

protected:
    void build(ui::FormView& form) override;

private:
    void pushLanguagePage(const QString& title, const QString& key);

    platform::settings::AppDefaults<bool> deinterlace_;
    platform::settings::AppDefaults<bool> reconnect_;
    platform::settings::AppDefaults<bool> epgEnabled_;
    platform::settings::AppDefaults<bool> epgNotificationEnabled_;
};

} // namespace shell
