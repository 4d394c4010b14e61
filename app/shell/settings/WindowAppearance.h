#pragma once

#include "platform/settings/InterfaceStyle.h"
#include "platform/ui/theme/Theme.h"

namespace shell {

// The appearance a stored interface style asks for; a value from outside the three known ones
// follows the desktop.
ui::Appearance appearanceFor(platform::settings::InterfaceStyle style);

// Restyles every window of the application at once.
void applyInterfaceStyle(platform::settings::InterfaceStyle style);

// What the windows take at start: the desktop's appearance followed, the user's accent colour
// followed, the stored interface style applied; from then on every change of either restyles
// Qt's own widgets too.
void applyStoredAppearance();

} // namespace shell
