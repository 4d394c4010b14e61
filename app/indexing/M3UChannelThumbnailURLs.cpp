/*
 * Builds thumbnail paths from M3UIndexingThumbInfo keys of the playlist URL and each link, without
 * checking that the files exist.
 */
#include "app/indexing/M3UChannelThumbnailURLs.h"

#include "app/indexing/M3UIndexingThumbInfo.h"
#include "app/model/M3UChannelLink.h"

#include "Orvane/engine/QVConfig.h"

#include <QDir>

namespace M3U {

QList<QUrl> thumbnailURLs(const Channel& channel, const Playlist& playlist)
{
    QList<QUrl> locations;
    const auto indexing = orvane::QVConfig::indexingDirectory();
    if (!indexing)
        return locations;
    const QDir folder(QDir(*indexing).filePath(M3UIndexingThumbInfo::key(playlist.url)));
    // A channel's urlString can hold several links; each gives one entry, even if its picture was
    // never made.
    for (const Channel::Link& link : Channel::Link::links(channel.urlString))
        locations << QUrl::fromLocalFile(folder.filePath(M3UIndexingThumbInfo::key(link.url) + QStringLiteral(".png")));
    return locations;
}

} // namespace M3U
