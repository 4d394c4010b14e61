#pragma once

#include "app/guide/records/EPGChannel.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace platform::sql {
class Database;
}

// The channels of the guide parsed from one guide source, for the guide screens; run against the
// guide database. Empty when there is no URL, no stored source for it (a failing lookup counts
// as none) or no parsed guide yet. An error reading the channels is thrown.
struct EPGChannelsRequest {
    std::optional<QUrl> tvgURL;

    using Value = std::vector<EPG::Channel>;
    Value fetch(platform::sql::Database& db) const;
    bool operator==(const EPGChannelsRequest&) const = default;
};
