#include "platform/ui/drawing/Shapes.h"

#include <QPainter>

#include <algorithm>

namespace ui {

namespace {
// A corner spans 1.28 radii along each edge; its control points sit 36 % of the span from the
// corner, which keeps the apex close to a circle's while the curvature starts from zero.
constexpr qreal spanFactor = 1.28;
constexpr qreal controlFraction = 0.36;
} // namespace

QPainterPath Shapes::continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::clamp<qreal>(radius, 0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    const qreal s = std::min(r * spanFactor, std::min(rect.width(), rect.height()) / 2);
    const qreal c = s * controlFraction;
    const qreal l = rect.left(), t = rect.top(), rr = rect.right(), b = rect.bottom();
    path.moveTo(l + s, t);
    path.lineTo(rr - s, t);
    path.cubicTo(rr - c, t, rr, t + c, rr, t + s);
    path.lineTo(rr, b - s);
    path.cubicTo(rr, b - c, rr - c, b, rr - s, b);
    path.lineTo(l + s, b);
    path.cubicTo(l + c, b, l, b - c, l, b - s);
    path.lineTo(l, t + s);
    path.cubicTo(l, t + c, l + c, t, l + s, t);
    path.closeSubpath();
    return path;
}

QPainterPath Shapes::capsule(const QRectF& rect)
{
    QPainterPath path;
    const qreal r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

void Shapes::strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush, qreal lineWidth)
{
    if (lineWidth <= 0)
        return;
    const qreal half = lineWidth / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(brush, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(continuousRoundedRect(rect.adjusted(half, half, -half, -half), std::max<qreal>(0, radius - half)));
    painter.restore();
}

} // namespace ui
