/*
 * Converts a source kind to its stored text and back; the reverse direction compares against
 * rawValue for each listed kind, so matching is exact and case-sensitive.
 */
#include "app/model/M3UPlaylistType.h"

namespace M3U {

QString rawValue(PlaylistType type)
{
    switch (type) {
    case PlaylistType::m3u: return QStringLiteral("m3u");
    case PlaylistType::xtc: return QStringLiteral("xtc");
    case PlaylistType::stb: return QStringLiteral("stb");
    }
    return {};
}

std::optional<PlaylistType> playlistTypeFromRawValue(QStringView raw)
{
    for (PlaylistType type : allPlaylistTypes) {
        if (raw == rawValue(type))
            return type;
    }
    return std::nullopt;
}

} // namespace M3U
