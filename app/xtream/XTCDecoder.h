#pragma once

#include "app/model/PlaylistDecodeResult.h"
#include "app/xtream/XTCClient.h"
#include "app/xtream/XTCCredential.h"
#include "platform/net/HttpClient.h"

#include <QCoroTask>

#include <chrono>

// Turns an Xtream account into the channel list the playlist manager stores: the live
// categories first (a portal that refuses them yields nothing), then all live streams, one
// channel per stream in reply order, with the byte count and entity tag of the stream list.
//
// The playlist manager calls, for every subscribe and refresh of a playlist of type "xtc":
//     auto credential = XTC::Credential::fromPlaylist(playlist);
//     if (!credential) throw XTC::XTCError::invalidServer();
//     PlaylistDecodeResult result = co_await XTCDecoder().decode(*credential);
class XTCDecoder {
public:
    explicit XTCDecoder(platform::net::HttpClient http = platform::net::HttpClient());

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    // Failures of either request (XTCError, HttpError, DecodingError) pass through unchanged.
    QCoro::Task<PlaylistDecodeResult> decode(XTC::Credential credential) const;

    // The result for replies already received: size, no header, the channels and the entity tag
    // ("Etag", any case). Consumes the reply so the streams can go as the channels are made.
    static PlaylistDecodeResult makeResult(const XTC::Credential& credential, const QList<XTC::Category>& categories,
                                           XTC::Client::LiveStreamsReply reply);

private:
    platform::net::HttpClient http_;
    std::chrono::milliseconds timeout_ = XTC::Client::defaultTimeout;
};
