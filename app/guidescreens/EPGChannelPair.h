#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/model/M3UChannel.h"

#include <QList>

#include <optional>
#include <vector>

// One row of the guide of a source: a guide channel and the playlist channel that names it
// (none when the guide is shown without a playlist).
struct EPGChannelPair {
    EPG::Channel epg;
    std::optional<M3U::Channel> m3u;

    // Without a playlist: every guide channel, unpaired, in the order given. With one: each guide
    // channel paired with the earliest playlist channel whose key ("tvg-name" whenever the
    // attribute is present, even empty, else "tvg-id") equals its channel id or else its display
    // name, compared exactly after canonical (NFC) normalisation; unpaired guide channels are left
    // out and the pairs follow the playlist's order (stable). Hash lookups, so a large guide
    // against a large playlist stays linear.
    static std::vector<EPGChannelPair> pairs(std::vector<EPG::Channel> guide, const std::optional<QList<M3U::Channel>>& playlist);

    // The name a search matches: the playlist title when paired, else the guide name.
    const QString& searchName() const { return m3u ? m3u->title : epg.displayName; }
};
