#pragma once

#include "platform/ui/drawing/Material.h"

#include <QPixmap>
#include <QRectF>

class QPainter;

namespace orvane {

// The round, translucent face of the lock button and of the closed volume and brightness panels:
// a dark material circle, an optional faint ring, and a label centred on it.
struct CircleImage {
    static void paint(QPainter& painter, const QRectF& circle, ui::Material fill, bool stroke, const QPixmap& label);
};

} // namespace orvane
