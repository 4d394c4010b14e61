#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

namespace ui {

// The centred part of an image with a frame's proportions: the full height of an image wider
// than the frame, the full width of one taller.
struct ImageCropping {
    static QRectF centredRect(QSizeF image, QSizeF frame);
    // Empty when the image or the frame is empty.
    static QImage cropped(const QImage& image, QSizeF frame);
};

} // namespace ui
