#pragma once

#include "Castra/CastraChannel.h"
#include "Castra/CastraPlaylist.h"

// What plays: a channel and the playlist it comes from.
struct CastraPlayback {
    CastraPlaylist playlist;
    CastraChannel channel;

    QJsonObject toJson() const;
    static CastraPlayback decode(const platform::json::Value& value);
    bool operator==(const CastraPlayback&) const = default;
};
