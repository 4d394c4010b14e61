#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class MPVClient;

// One entry of the engine playlist.
class MPVPlaylistItem {
public:
    MPVPlaylistItem(QString filename, bool isCurrent, bool isPlaying, bool isNetworkResource, std::optional<QString> title)
        : filename(std::move(filename)), isCurrent(isCurrent), isPlaying(isPlaying),
          isNetworkResource(isNetworkResource), title(std::move(title))
    {
    }
    QString filename;
    bool isCurrent = false;
    bool isPlaying = false;
    bool isNetworkResource = false;
    std::optional<QString> title;
};

struct MPVPlaylistIndex {
    int64_t position = 0;
    std::optional<QUrl> fileURL;
    bool operator==(const MPVPlaylistIndex&) const = default;
};

// The engine's playlist, read entry by entry; reading stops at the first entry without a file name.
std::vector<std::shared_ptr<MPVPlaylistItem>> playlistItems(const MPVClient& engine);

} // namespace orvane
