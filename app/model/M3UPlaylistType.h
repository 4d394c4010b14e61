#pragma once

#include <QString>

#include <array>
#include <optional>

namespace M3U {

// The kind of a source; stored and sent as its raw text.
enum class PlaylistType { m3u, xtc, stb };

inline constexpr std::array<PlaylistType, 3> allPlaylistTypes{PlaylistType::m3u, PlaylistType::xtc,
                                                               PlaylistType::stb};

QString rawValue(PlaylistType type);
// Nothing for a text other than "m3u", "xtc" and "stb".
std::optional<PlaylistType> playlistTypeFromRawValue(QStringView raw);

} // namespace M3U
