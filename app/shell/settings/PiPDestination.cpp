#include "app/shell/settings/PiPDestination.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/controls/FormView.h"

#include <QLabel>

namespace shell {

namespace keys = platform::settings::keys;
namespace defaults = platform::settings::defaults;
using platform::settings::PiPMode;

PiPDestination::PiPDestination(QWidget* parent)
    : SettingsPage({keys::mpvPiP}, parent), pip_(defaults::mpvPiP, keys::mpvPiP)
{
    setTitle(tr("Picture in Picture"));
}

void PiPDestination::build(ui::FormView& form)
{
    ui::FormSection* section = form.addSection();
    const PiPMode stored = pip();
    for (PiPMode mode : platform::settings::allPiPModes) {
        QList<QWidget*> trailing;
        if (mode == stored)
            trailing << checkmark();
        addActionRow(*section, rowContent(bodyText(platform::settings::title(mode)), trailing), [this, mode] { choose(mode); },
                     false);
    }
}

} // namespace shell
