#include "Orvane/player/QVPlayerItem.h"

#include "Orvane/nowplaying/NowPlayableArtworkService.h"

namespace orvane {

QVPlayerItem::QVPlayerItem(const QUrl& url, std::optional<QUrl> artworkURL) : artworkURL(std::move(artworkURL))
{
    meta.assetURL = url;
    meta.mediaType = NowPlayingMediaType::video;
    meta.isLiveStream = false;
}

NowPlayableArtworkRef QVPlayerItem::placeholderArtwork()
{
    static const NowPlayableArtworkRef placeholder = NowPlayableArtworkService::placeholderArtwork();
    return placeholder;
}

} // namespace orvane
