#pragma once

#include "platform/settings/SettingsKeys.h"

#include <QString>

#include <optional>

namespace orvane {

// The user's engine settings, read once when an engine handle is initialised.
struct MPVSettings {
    bool reconnect = platform::settings::defaults::globalMPVReconnect;
    std::optional<QString> subFont;      // keys::globalMPVSubFont
    std::optional<QString> alang;        // keys::globalMPVTrackSelectionAlang
    std::optional<QString> slang;        // keys::globalMPVTrackSelectionSlang
    bool writeEngineLog = false;         // engineLogKey: the engine's own log file, off by default

    // The player's own key: the engine log holds stream addresses, so it is written only on request.
    static inline const QString engineLogKey = QStringLiteral("global.mpv.logFile");

    // Reads the standard settings store.
    static MPVSettings fromDefaults();
};

} // namespace orvane
