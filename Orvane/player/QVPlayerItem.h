#pragma once

#include "Orvane/nowplaying/NowPlayable.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>


namespace orvane {

// An item to play: its now-playing description and a picture to fetch for the media controls.
class QVPlayerItem {
public:
    QVPlayerItem(NowPlayableStaticMetadata meta, std::optional<QUrl> artworkURL)
        : meta(std::move(meta)), artworkURL(std::move(artworkURL))
    {
    }
    // A video item with nothing but its address.
    QVPlayerItem(const QUrl& url, std::optional<QUrl> artworkURL);

    NowPlayableStaticMetadata meta;
    std::optional<QUrl> artworkURL;

    static NowPlayableArtworkRef placeholderArtwork();
};

using QVPlayerItemRef = std::shared_ptr<QVPlayerItem>;

} // namespace orvane
