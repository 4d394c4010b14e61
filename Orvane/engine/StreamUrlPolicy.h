#pragma once

#include <QUrl>

namespace orvane {

// Which addresses may reach the engine. A playlist is outside input: an address such as
// "av://", "lavfi://", "edl://" or "memory://" would make the engine open devices, run filter
// graphs or read arbitrary files, so only the schemes a stream player needs pass.
struct StreamUrlPolicy {
    // http, https, rtsp, rtmp(s), udp, rtp, and local files (picked by the user) when allowed.
    static bool isPlayable(const QUrl& url, bool allowLocalFiles = true);
    // The network schemes alone: what probing opens.
    static bool isNetworkStream(const QUrl& url) { return isPlayable(url, false); }
};

} // namespace orvane
