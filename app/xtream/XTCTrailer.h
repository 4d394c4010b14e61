#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace XTC {

// The watch address of a trailer: the video site's prefix (a setting) followed by the trailer
// id, percent-encoded. None when there is no id or the result is not a URL; an empty id gives
// the bare prefix.
std::optional<QUrl> trailerURL(const std::optional<QString>& youtubeTrailer);

} // namespace XTC
