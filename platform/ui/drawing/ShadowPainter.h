#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

namespace ui {

// Soft drop shadows of rounded shapes. The blurred picture of a shadow is made once per size,
// radius, blur and colour and kept, so a scrolling screen only draws pixmaps. With `keepEdge`
// the shadow shows only beyond that edge (a panel lifted from one side). It is never drawn under
// the shape itself, so a translucent fill over it keeps its own colour.
class ShadowPainter {
public:
    struct Shadow {
        QColor color = QColor(0, 0, 0, 84);
        qreal blurRadius = 1;
        QPointF offset;
        std::optional<Qt::Edge> keepEdge;
    };

    static void paint(QPainter& painter, const QRectF& shape, qreal cornerRadius, const Shadow& shadow);
    // The shadow picture of a shape of that size, with `margin` pixels around it for the blur.
    static QPixmap shadowPixmap(QSize shapeSize, qreal cornerRadius, const Shadow& shadow, int* margin = nullptr);
    static int cachedCount();

    // The shadow a picture casts by its own outline (its alpha: a logo with clear edges), for the
    // picture drawn into `target`; the blur is in points at the painter's pixel density.
    static void paintImageShadow(QPainter& painter, const QImage& image, const QRectF& target, const Shadow& shadow);
};

} // namespace ui
