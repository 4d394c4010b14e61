/*
 * Builds a trailer's address from the configured prefix and the encoded id, and rejects what is
 * not an absolute URL. The prefix is looked up on every call that has an id.
 */
#include "app/xtream/XTCTrailer.h"

#include "app/xtream/XTCKeys.h"
#include "platform/net/QueryEncoder.h"
#include "platform/settings/AppDefaults.h"

namespace XTC {

std::optional<QUrl> trailerURL(const std::optional<QString>& youtubeTrailer)
{
    if (!youtubeTrailer)
        return std::nullopt;
    const QString prefix = platform::settings::AppDefaults<QString>::valueForKey(
        SettingsKey::trailerAddressPrefix, SettingsKey::defaultTrailerAddressPrefix);
    const QUrl url(prefix + platform::net::QueryEncoder::encode(*youtubeTrailer), QUrl::StrictMode);
    // A prefix without a scheme, such as "video.example/watch?v=", still parses as a valid
    // relative URL, so validity alone would let it through.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace XTC
