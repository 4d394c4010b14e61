/*
 * Decides by scheme and host whether an address may be opened: a listed network scheme passes
 * here, any other only as a permitted local file.
 */
#include "Orvane/engine/StreamUrlPolicy.h"

#include <QStringList>

namespace orvane {

bool StreamUrlPolicy::isPlayable(const QUrl& url, bool allowLocalFiles)
{
    static const QStringList network{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtsp"),
                                     QStringLiteral("rtmp"), QStringLiteral("rtmps"), QStringLiteral("udp"),
                                     QStringLiteral("rtp")};
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (network.contains(scheme))
        return !url.host().isEmpty() || scheme == QLatin1String("udp") || scheme == QLatin1String("rtp");
    return allowLocalFiles && url.isLocalFile();
}

} // namespace orvane
