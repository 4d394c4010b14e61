#pragma once

#include "Orvane/engine/MPVValue.h"

#include <QString>

#include <mpv/client.h>

#include <optional>

namespace orvane {

// One event as the drain took it from libmpv, decoded before the next mpv_wait_event, so that
// nothing points into libmpv's memory afterwards.
struct MPVEvent {
    mpv_event_id id = MPV_EVENT_NONE;
    int error = 0;
    uint64_t replyUserdata = 0;
    struct Property {
        QString name;
        mpv_format format = MPV_FORMAT_NONE;
        MPVValue value;
    };
    std::optional<Property> property; // MPV_EVENT_PROPERTY_CHANGE with data only
    bool propertyUnconvertible = false; // a property whose value could not be converted
    bool endFileFailed = false;         // MPV_EVENT_END_FILE that ended in an error (nothing could play)

    static MPVEvent decode(const mpv_event& event);
    QString name() const { return QString::fromUtf8(mpv_event_name(id)); }
};

} // namespace orvane
