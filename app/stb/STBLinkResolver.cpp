/*
 * Swaps a placeholder channel address for a link the portal creates. The checks run before a
 * client exists, so a channel that fails one costs no traffic. Only urlString is ever changed.
 */
#include "app/stb/STBLinkResolver.h"

#include "app/stb/STBClient.h"
#include "app/stb/STBCommand.h"
#include "app/stb/STBLink.h"

#include "app/model/PlayableAddress.h"

namespace STB {

// Channel and playlist are taken by value so that the coroutine owns them while it is suspended;
// references could outlive the caller's objects.
QCoro::Task<M3U::Channel> resolveStreamURL(M3U::Channel channel, M3U::Playlist playlist,
                                           std::chrono::milliseconds requestTimeout)
{
    if (playlist.type != M3U::PlaylistType::stb)
        co_return channel;
    const std::optional<QString> mac = playlist.mac();
    if (!mac || !playlist.url.isValid())
        co_return channel;
    // Unlike the account of a stored playlist, this one keeps a fragment; it has no title.
    const QUrl address = playlist.url.adjusted(QUrl::RemoveQuery);
    if (!address.isValid() || address.isEmpty())
        co_return channel;
    if (!channel.urlString.startsWith(Protocol::placeholderLinkPrefix, Qt::CaseSensitive))
        co_return channel;

    auto client = Client::create(Portal(address, *mac, std::nullopt, 0));
    client->setRequestTimeout(requestTimeout);
    // The new client has no session, so request() performs the handshake before it sends this.
    auto requesting = client->request(CreateLink(STBType::itv, channel.urlString));
    const Link link = co_await requesting;
    // A link that does not parse or is refused against the playlist's URL leaves the placeholder
    // in place.
    if (const auto url = urlFromCmd(link.cmd); url && model::isPlayableAddress(*url, playlist.url))
        channel.urlString = url->toString(QUrl::FullyEncoded);
    co_return channel;
}

} // namespace STB
