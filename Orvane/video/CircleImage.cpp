#include "Orvane/video/CircleImage.h"

#include <QPainter>

namespace orvane {

void CircleImage::paint(QPainter& painter, const QRectF& circle, ui::Material fill, bool stroke, const QPixmap& label)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Always the dark scheme: its white labels keep their contrast over the brightest picture.
    const QColor face = ui::MaterialPainter::color(fill, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawEllipse(circle);
    if (stroke) {
        painter.setPen(QPen(QColor(255, 255, 255, 10), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (!label.isNull()) {
        const QSizeF size = label.deviceIndependentSize();
        painter.drawPixmap(QPointF(circle.center().x() - size.width() / 2, circle.center().y() - size.height() / 2), label);
    }
    painter.restore();
}

} // namespace orvane
