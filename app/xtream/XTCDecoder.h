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

    // The result for a live stream list already received: its byte count, no header, one
    // channel per stream and the entity tag ("Etag", any case). Each stream becomes its channel
    // as it is decoded, so the whole list of stream records never exists at once. Throws
    // DecodingError when the body is not a list of live streams.
    static PlaylistDecodeResult makeResult(const XTC::Credential& credential, const QList<XTC::Category>& categories,
                                           const QByteArray& body, const platform::net::HttpResponse& response);

private:
    platform::net::HttpClient http_;
    std::chrono::milliseconds timeout_ = XTC::Client::defaultTimeout;
};
