#pragma once

#include "app/shell/settings/SettingsPage.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/PiPMode.h"

namespace shell {

// "Picture in Picture": one row per mode, the stored one checked; a click stores the mode.
class PiPDestination : public SettingsPage {
    Q_OBJECT
public:
    explicit PiPDestination(QWidget* parent = nullptr);

    platform::settings::PiPMode pip() const { return pip_.value(); }
    void choose(platform::settings::PiPMode mode) { pip_.setValue(mode); }

protected:
    void build(ui::FormView& form) override;

private:
    platform::settings::AppDefaults<platform::settings::PiPMode> pip_;
};

} // namespace shell
