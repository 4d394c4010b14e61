#pragma once

#include "app/ui/MediaCard.h"
#include "app/xtream/XTCVideo.h"

// The card of one video stream of a film: codec, decoder, bit rate, colour space, duration,
// frame rate, resolution and language, each row only when the portal sent it.
class VideoView : public MediaCard {
    Q_OBJECT
public:
    VideoView(const XTC::Video& video, int index, QWidget* parent = nullptr);
    static QString title(int index);
    static QList<Row> rows(const XTC::Video& video);
    // "mm:ss" or "h:mm:ss"; an unreadable, negative or unrepresentable duration reads 00:00.
    static QString durationText(const platform::json::DynamicDouble& duration);
};
