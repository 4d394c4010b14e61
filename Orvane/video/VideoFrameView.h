#pragma once

#include <QtGlobal>

class QWidget;

namespace orvane {

// A widget that shows an output's latest frame (the screen's picture, the picture-in-picture
// window's), whichever way the frames are drawn.
class VideoFrameView {
public:
    virtual ~VideoFrameView() = default;
    virtual QWidget* widget() = 0;
    virtual quint64 framesPainted() const = 0;
};

} // namespace orvane
