/*
 * Reads the engine settings from the store into a plain snapshot, so later changes to the store
 * need another call.
 */
#include "Orvane/engine/MPVSettings.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"

namespace orvane {

MPVSettings MPVSettings::fromDefaults()
{
    namespace settings = platform::settings;
    MPVSettings s;
    // The default applies when nothing is stored; a stored false stays false.
    s.reconnect = settings::readBool(settings::keys::globalMPVReconnect).value_or(settings::defaults::globalMPVReconnect);
    // No default is filled in for the three strings, unlike the two switches.
    s.subFont = settings::readString(settings::keys::globalMPVSubFont);
    s.alang = settings::readString(settings::keys::globalMPVTrackSelectionAlang);
    s.slang = settings::readString(settings::keys::globalMPVTrackSelectionSlang);
    s.writeEngineLog = settings::readBool(engineLogKey).value_or(false);
    return s;
}

} // namespace orvane
