/*
 * Fills the capsule with grey at alpha 51 of 255 (20%) and restores the painter's state for the
 * caller.
 */
#include "app/ui/ButtonStyles.h"

#include "platform/ui/drawing/Shapes.h"

#include <QPainter>

void CapsuleButtonStyle::paintBackground(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ui::Shapes::capsule(rect), QColor(128, 128, 128, 51));
    painter.restore();
}
