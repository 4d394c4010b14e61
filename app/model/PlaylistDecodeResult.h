#pragma once

#include "app/model/EXTM3U.h"
#include "app/model/M3UChannel.h"

#include <QList>

#include <optional>

// What every playlist decoder (M3U and text lists, Xtream accounts, set-top-box portals) returns.
struct PlaylistDecodeResult {
    qint64 size = 0;                 // byte count of the body; -1 when a stream announced none
    std::optional<EXTM3U> extm3u;    // the header of an M3U list
    QList<M3U::Channel> channels;    // in source order
    std::optional<QString> etag;     // the reply's "Etag" header

    bool operator==(const PlaylistDecodeResult& other) const = default;
};
