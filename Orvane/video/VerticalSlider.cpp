/*
 * Paints a level as a fill rising from the bottom and changes it by vertical drags. A left press
 * records the starting value and position, and moves compute the new value from these through
 * draggedValue, write it to the binding and call onChanged. The release ends the drag and calls
 * onEnded. The value lives in the binding, so painting reads it from there.
 */
#include "Orvane/video/VerticalSlider.h"

#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/Shapes.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvane {

VerticalSlider::VerticalSlider(ui::Binding<double> value, QWidget* parent) : QWidget(parent), value_(std::move(value))
{
    setAttribute(Qt::WA_NoSystemBackground);
}

double VerticalSlider::draggedValue(double startingValue, qreal travel, qreal height)
{
    // y grows downwards, so an upward drag has negative travel: from 0.5, 30 pixels up at height
    // 120 gives 0.5 + 0.25 = 0.75.
    const double value = startingValue - travel / height;
    // A height of 0 with no travel divides 0 by 0, and clamp would pass the NaN on. With some
    // travel the result is infinite and clamps to an end.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

void VerticalSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.setClipPath(ui::Shapes::continuousRoundedRect(bounds, bounds.width() / 2.6));
    painter.fillRect(bounds, ui::MaterialPainter::color(ui::Material::Thin, true));
    const double value = std::clamp(value_.get(), 0.0, 1.0);
    const qreal fill = bounds.height() * value;
    painter.fillRect(QRectF(0, bounds.height() - fill, bounds.width(), fill), QColor(221, 221, 221));
    if (icon) {
        const QPixmap pixmap = icon(value);
        const QSizeF size = pixmap.deviceIndependentSize();
        // The icon's lower edge sits a fifth above the bottom: at height 120 that is 96, so an
        // icon 18 high covers 78 to 96.
        const qreal bottom = bounds.height() - bounds.height() / 5;
        painter.drawPixmap(QPointF((bounds.width() - size.width()) / 2, bottom - size.height()), pixmap);
    }
}

void VerticalSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    startingValue_ = value_.get();
    startY_ = event->position().y();
}

void VerticalSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    // Computed from the press, not from the last move, so clamping at an end loses nothing: back
    // at the press position the value is the starting one again.
    value_.set(draggedValue(startingValue_, event->position().y() - startY_, height()));
    update();
    if (onChanged)
        onChanged();
}

void VerticalSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    if (onEnded)
        onEnded();
}

} // namespace orvane
