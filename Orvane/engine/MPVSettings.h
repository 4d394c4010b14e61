#pragma once

#include <QString>

#include <optional>

namespace orvane {

// The user's engine settings, read once when an engine handle is initialised.
struct MPVSettings {
    bool reconnect = true;               // "global.mpv.reconnect"
    std::optional<QString> subFont;      // "global.mpv.subFont"
    std::optional<QString> alang;        // "global.mpv.TrackSelection.alang"
    std::optional<QString> slang;        // "global.mpv.TrackSelection.slang"
    bool writeEngineLog = false;         // "global.mpv.logFile": the engine's own log file, off by default

    // The player's own key: the engine log holds stream addresses, so it is written only on request.
    static inline const QString engineLogKey = QStringLiteral("global.mpv.logFile");

    // Reads the standard settings store.
    static MPVSettings fromDefaults();
};

} // namespace orvane
