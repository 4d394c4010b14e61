#pragma once

#include <QString>

#include <optional>

namespace EPG {

// One channel of a parsed guide.
struct Channel {
    std::optional<qint64> id;
    std::optional<qint64> guideId;
    QString channelId;   // the XMLTV channel identifier; programmes name their channel by it
    QString displayName; // may be empty
    std::optional<QString> icon;

    bool operator==(const Channel&) const = default;
};

} // namespace EPG
