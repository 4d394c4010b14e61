#pragma once

#include <QtGlobal>

#include <string_view>

namespace model {

// How many times `marker` occurs in the text: an upper bound on the channels a body holds
// ("#EXTINF" for M3U, line feeds for text lists). Reserving that many once spares the channel
// list its repeated growth, each step of which copies every channel read so far; a memchr scan
// costs a small fraction of that.
inline qsizetype countOccurrences(std::string_view text, std::string_view marker)
{
    qsizetype count = 0;
    std::size_t at = text.find(marker);
    while (at != std::string_view::npos) {
        ++count;
        at = text.find(marker, at + marker.size());
    }
    return count;
}

} // namespace model
