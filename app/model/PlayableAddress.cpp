/*
 * Lets a "file" address through only when the playlist itself is a local file.
 */
#include "app/model/PlayableAddress.h"

namespace model {

bool isPlayableAddress(const QUrl& address, const QUrl& playlistURL)
{
    if (address.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return playlistURL.isLocalFile();
    return true;
}

} // namespace model
