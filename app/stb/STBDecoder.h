#pragma once

#include "app/model/PlaylistDecodeResult.h"
#include "app/stb/STBPortal.h"

#include <QCoroTask>

#include <chrono>

// Turns a portal's live television into the channels of a stored playlist: handshake, the "itv"
// genres, then all channels, three requests on a client and session of its own that end with
// the call. Throws STBError, platform::net::HttpError or platform::json::DecodingError.
class STBDecoder {
public:
    static QCoro::Task<PlaylistDecodeResult> decode(STB::Portal portal,
                                                    std::chrono::milliseconds requestTimeout = std::chrono::seconds(60));
};
