#include "app/playback/ChannelPlayback.h"

#include "Orvane/player/QVPlayer.h"
#include "app/model/AttributeKeys.h"
#include "app/model/M3UChannelLink.h"
#include "app/model/PlayableAddress.h"
#include "app/model/UrlText.h"
#include "platform/errors/Logger.h"
#include "platform/net/HttpClient.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"

#include <QStringList>

namespace M3U {

namespace keys = platform::settings::keys;

ChannelHeaders channelHeaders(const Channel& channel, const platform::settings::UserDefaults& settings)
{
    ChannelHeaders headers;
    headers.userAgent = channel.httpUserAgent();
    if (!headers.userAgent)
        headers.userAgent = platform::settings::readString(keys::mpvUserAgent, settings);
    headers.referrer = channel.httpReferrer();
    return headers;
}

ChannelPlayback channelPlayback(const Channel& channel, const std::optional<Playlist>& playlist,
                                const platform::settings::UserDefaults& settings)
{
    ChannelPlayback playback;
    std::optional<QUrl> artworkURL;
    // A logo that reads only as a relative reference ("not a url") names nothing to fetch.
    if (const auto logo = channel.attributes.find(AttributeKey::tvgLogo))
        if (auto url = model::urlFromText(*logo); url && !url->isRelative())
            artworkURL = std::move(url);
    // The player logs these addresses, and an account's streams name its user and password in
    // their paths: redaction learns them from the playlist's address.
    const QUrl playlistURL = playlist ? playlist->url : QUrl();
    platform::net::rememberCredentials(platform::net::credentialsIn(playlistURL));
    for (const Channel::Link& link : Channel::Link::links(channel.urlString)) {
        if (!model::isPlayableAddress(link.url, playlistURL))
            continue;
        orvane::NowPlayableStaticMetadata meta;
        meta.assetURL = link.url;
        meta.mediaType = orvane::NowPlayingMediaType::none;
        meta.isLiveStream = true;
        meta.title = channel.title;
        if (playlist)
            meta.artist = playlist->title;
        meta.artwork = orvane::QVPlayerItem::placeholderArtwork();
        playback.items.push_back(std::make_shared<orvane::QVPlayerItem>(std::move(meta), artworkURL));
    }
    ChannelHeaders headers = channelHeaders(channel, settings);
    playback.userAgent = std::move(headers.userAgent);
    playback.referrer = std::move(headers.referrer);
    playback.deinterlace = platform::settings::readBool(keys::mpvDeinterlace, settings);
    return playback;
}

std::vector<orvane::MPV::Option> ChannelPlayback::perFileOptions() const
{
    return orvane::QVPlayer::perFileOptions(userAgent, referrer);
}

QString ChannelPlayback::logDescription() const
{
    QStringList urls;
    for (const auto& item : items)
        urls << platform::net::redactedUrl(item->meta.assetURL);
    return urls.join(QStringLiteral(", "));
}

void play(orvane::QVPlayer& player, const ChannelPlayback& playback)
{
    static const platform::Logger log(QStringLiteral("playback"));
    if (log.category().isInfoEnabled())
        log.info(QStringLiteral("playing %1").arg(playback.logDescription()));
    // Headers first: the load carries them as per-file options, so they reach this channel's
    // streams and no other's.
    player.setUserAgent(playback.userAgent);
    player.setReferrer(playback.referrer);
    player.setDeinterlace(playback.deinterlace);
    player.play(playback.items, 0);
}

} // namespace M3U
