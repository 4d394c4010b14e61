/*
 * Converts playback states from the engine's numbers and into text for logs. The names are fixed
 * and not translated.
 */
#include "Orvane/model/PlaybackState.h"

namespace orvane {

std::optional<PlaybackState> playbackStateFromRaw(int raw)
{
    // Checked before the cast, so no value outside the enum gets through: 4 gives idle, 7 gives
    // nullopt. The upper bound must grow with the enum.
    if (raw < 0 || raw > 6)
        return std::nullopt;
    return PlaybackState(raw);
}

QString debugDescription(PlaybackState state)
{
    switch (state) {
    case PlaybackState::starting: return QStringLiteral("starting");
    case PlaybackState::playing: return QStringLiteral("playing");
    case PlaybackState::paused: return QStringLiteral("paused");
    case PlaybackState::stopping: return QStringLiteral("stopping");
    case PlaybackState::idle: return QStringLiteral("idle");
    case PlaybackState::shuttingDown: return QStringLiteral("shuttingDown");
    case PlaybackState::shutDown: return QStringLiteral("shutDown");
    }
    // Only for a value outside the enum.
    return {};
}

} // namespace orvane
