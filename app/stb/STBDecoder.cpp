/*
 * Runs handshake, genres and channel list in sequence on one client, then maps the reply into a
 * playlist result. The handshake leaves the client's session slot empty, so the session is passed
 * by hand to both later requests. Genres come first because their titles are needed to map each
 * channel.
 */
#include "app/stb/STBDecoder.h"

#include "app/stb/STBClient.h"

QCoro::Task<PlaylistDecodeResult> STBDecoder::decode(STB::Portal portal, std::chrono::milliseconds requestTimeout)
{
    auto client = STB::Client::create(std::move(portal));
    client->setRequestTimeout(requestTimeout);
    auto handshaking = client->handshake();
    const STB::Session session = co_await handshaking;
    auto genresRequest = client->send(STB::GetGenres(STBType::itv), session);
    const QList<STB::Genre> genres = co_await genresRequest;
    auto channelsRequest = client->allChannels(session);
    const STB::AllChannelsReply reply = co_await channelsRequest;

    PlaylistDecodeResult result;
    result.size = reply.body.size();
    result.channels.reserve(reply.list.data.size());
    const auto titles = STB::Channel::genreTitles(genres);
    // A channel that maps to nothing is dropped, so the result can hold fewer than the reserved
    // number.
    for (const STB::Channel& channel : reply.list.data)
        if (auto mapped = channel.channel(titles))
            result.channels.append(std::move(*mapped));
    // HTTP header names ignore case; the first match wins.
    for (const auto& [name, value] : reply.response.headers)
        if (name.compare(STB::Protocol::Header::etag, Qt::CaseInsensitive) == 0) {
            result.etag = QString::fromUtf8(value);
            break;
        }
    co_return result;
}
