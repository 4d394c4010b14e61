#pragma once

#include "app/shell/settings/SettingsPage.h"

#include "platform/settings/AppDefaults.h"

class QLineEdit;

namespace shell {

// "Network": the user agent sent for channels that carry none of their own, stored exactly as
// typed, spaces included; an empty field stores the empty text.
class NetworkDestination : public SettingsPage {
    Q_OBJECT
public:
    explicit NetworkDestination(QWidget* parent = nullptr);

    QLineEdit* userAgentField() const;

protected:
    void build(ui::FormView& form) override;

private:
    platform::settings::AppDefaults<QString> userAgent_;
};

} // namespace shell
