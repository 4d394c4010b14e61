/*
 * Turns a video stream's data into the titled rows of a media card. The constructor passes the
 * results of title and rows to the base class, so both are static and need no finished object.
 */
#include "app/ui/VideoView.h"

#include "Orvane/model/VideoTime.h"

#include <cmath>
#include <limits>

VideoView::VideoView(const XTC::Video& video, int index, QWidget* parent) : MediaCard(title(index), rows(video), parent) {}

QString VideoView::title(int index) { return tr("Video %1").arg(index); }

QString VideoView::durationText(const platform::json::DynamicDouble& duration)
{
    double seconds = duration.doubleValue();
    // Whole milliseconds must fit 64 bits for the clock text; a negative length means nothing.
    const double limit = double(std::numeric_limits<int64_t>::max()) / 1000.0;
    // The finite test catches NaN, which would pass both comparisons. Rejected values become 0
    // rather than dropping the row.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= limit)
        seconds = 0;
    return orvane::VideoTime(seconds).stringValue();
}

QList<MediaCard::Row> VideoView::rows(const XTC::Video& v)
{
    QList<Row> rows;
    // An absent value adds no row, so the card's length varies with the data.
    auto add = [&rows](const char* title, const std::optional<QString>& value, bool oneLine = false) {
        if (value)
            rows.append({tr(title), *value, oneLine});
    };
    add("Codec", v.codecName);
    add("Decoder", v.codecLongName, true);
    add("Bit Rate", v.bitRate);
    add("Color space", v.colorSpace);
    if (v.duration)
        rows.append({tr("Duration"), durationText(*v.duration), false});
    add("FPS", v.avgFrameRate);
    // Added without a check, unlike the optional fields around it.
    rows.append({tr("Resolution"), QStringLiteral("%1 \u2715 %2").arg(v.width).arg(v.height), false});
    if (v.tags && v.tags->contains(QStringLiteral("language")))
        rows.append({tr("Language"), v.tags->value(QStringLiteral("language")), false});
    return rows;
}
