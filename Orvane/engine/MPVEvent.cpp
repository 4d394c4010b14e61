/*
 * Copies one libmpv event into an owned MPVEvent, adding property or end-of-file details when the
 * event carries data.
 */
#include "Orvane/engine/MPVEvent.h"

namespace orvane {

MPVEvent MPVEvent::decode(const mpv_event& event)
{
    MPVEvent decoded;
    decoded.id = event.event_id;
    decoded.error = event.error;
    decoded.replyUserdata = event.reply_userdata;
    if (event.event_id == MPV_EVENT_PROPERTY_CHANGE && event.data) {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        Property p;
        p.name = QString::fromUtf8(property->name);
        p.format = property->format;
        try {
            p.value = MPVValue::fromData(property->format, property->data);
        } catch (const std::exception&) {
            // The property is still delivered, with its name and format but an absent value. The
            // flag tells this apart from MPV_FORMAT_NONE, which also gives an absent value.
            decoded.propertyUnconvertible = true;
        }
        decoded.property = std::move(p);
    }
    // Other end reasons, such as reaching the end or being stopped, leave the flag false.
    if (event.event_id == MPV_EVENT_END_FILE && event.data)
        decoded.endFileFailed = static_cast<const mpv_event_end_file*>(event.data)->reason == MPV_END_FILE_REASON_ERROR;
    return decoded;
}

} // namespace orvane
