#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace ui {

// Rounded shapes with continuous corners: the curve leaves the straight edge gradually instead of
// meeting it at a circle's tangent, as the screens' cards, posters and buttons are drawn.
struct Shapes {
    // A rounded rectangle; the radius is capped by half the shorter side.
    static QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);
    // A rectangle whose ends are half circles.
    static QPainterPath capsule(const QRectF& rect);
    // Strokes the rounded rectangle's border inside its edge: the outer edge of the line lies on the
    // rectangle's edge, so a clip to the same shape keeps all of it.
    static void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush, qreal lineWidth);
};

} // namespace ui
