#pragma once

#include "Orvane/engine/MPVValue.h"

#include <QString>

#include <mpv/client.h>

namespace orvane {

// Receives the engine's events, on the engine handle's serial queue, after the drain that
// fetched them. The playback controller adopts it (through a small bridge, so a queued call
// never reaches a released controller).
class MPVDelegate {
public:
    virtual ~MPVDelegate() = default;
    virtual void mpvDidShutdown() = 0;
    virtual void mpvDidStartFile() = 0;
    // `failed`: the file could not be opened or played (the engine's end reason is an error).
    virtual void mpvDidEndFile(bool failed) = 0;
    virtual void mpvDidLoadFile() = 0;
    virtual void mpvDidSeek() = 0;
    virtual void mpvPropertyDidChange(const QString& name, mpv_format format, const MPVValue& value) = 0;
};

} // namespace orvane
