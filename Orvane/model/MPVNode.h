/*
 * Builds the names under which single fields of the engine's list entries are read. A path is made
 * of a list prefix ending in a slash, the entry's index and a suffix starting with one, so the
 * three parts join without further separators. Callers pair one of the list functions with a
 * suffix constant.
 */
#pragma once

#include <QString>

namespace orvane {

// Engine property paths of the fields of tracks and playlist entries ("track-list/2/lang").
class MPVNode {
public:
    // Only static members, so no object is ever needed.
    MPVNode() = delete;
    // The index is the position in the engine's list, not the track's id, which is itself a field
    // read through the id suffix.
    static QString track(int index, const char* suffix) { return path("track-list/", index, suffix); }
    static QString playlist(int index, const char* suffix) { return path("playlist/", index, suffix); }
    static QString chapter(int index, const char* suffix) { return path("chapter-list/", index, suffix); }

    // Suffixes.
    static constexpr char id[] = "/id";
    static constexpr char type[] = "/type";
    static constexpr char isDefault[] = "/default";
    static constexpr char isForced[] = "/forced";
    static constexpr char isSelected[] = "/selected";
    static constexpr char isExternal[] = "/external";
    static constexpr char srcId[] = "/src-id";
    static constexpr char title[] = "/title";
    static constexpr char lang[] = "/lang";
    static constexpr char codec[] = "/codec";
    static constexpr char externalFilename[] = "/external-filename";
    static constexpr char isAlbumart[] = "/albumart";
    static constexpr char decoderDesc[] = "/decoder-desc";
    static constexpr char demuxW[] = "/demux-w";
    static constexpr char demuxH[] = "/demux-h";
    static constexpr char demuxFps[] = "/demux-fps";
    static constexpr char demuxChannelCount[] = "/demux-channel-count";
    static constexpr char demuxChannels[] = "/demux-channels";
    static constexpr char demuxSamplerate[] = "/demux-samplerate";
    // playlistItems reads this field first for each entry and stops where it is missing.
    static constexpr char filename[] = "/filename";
    static constexpr char isCurrent[] = "/current";
    static constexpr char isPlaying[] = "/playing";
    static constexpr char time[] = "/time";

private:
    // For chapter(0, time) this joins "chapter-list/", "0" and "/time" into "chapter-list/0/time".
    // The index is not checked.
    static QString path(const char* prefix, int index, const char* suffix)
    {
        return QString::fromLatin1(prefix) + QString::number(index) + QString::fromLatin1(suffix);
    }
};

} // namespace orvane
