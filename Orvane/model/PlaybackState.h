#pragma once

#include <QString>

#include <optional>

namespace orvane {

// What the engine reports it is doing (the controller's own transport state is apart).
enum class PlaybackState { starting = 0, playing = 1, paused = 2, stopping = 3, idle = 4, shuttingDown = 5, shutDown = 6 };

std::optional<PlaybackState> playbackStateFromRaw(int raw);
QString debugDescription(PlaybackState state);

} // namespace orvane
