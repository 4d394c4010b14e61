#include "platform/ui/controls/ProgressViews.h"

#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

LinearProgressView::LinearProgressView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LinearProgressView::setProgress(qreal fraction)
{
    progress_ = std::clamp<qreal>(fraction, 0, 1);
    update();
}

void LinearProgressView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::shared().palette().fill);
    p.drawRoundedRect(rect(), radius, radius);
    p.setBrush(tint_.value_or(Theme::shared().accentColor()));
    p.drawRoundedRect(QRectF(0, 0, width() * progress_, height()), radius, radius);
}

CircularProgressView::CircularProgressView(QWidget* parent) : QWidget(parent) {}

void CircularProgressView::setProgress(qreal fraction)
{
    progress_ = std::clamp<qreal>(fraction, 0, 1);
    update();
}

void CircularProgressView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height()) - lineWidth_;
    const QRectF ring((width() - side) / 2, (height() - side) / 2, side, side);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::shared().palette().fill, lineWidth_));
    p.drawEllipse(ring);
    p.setPen(QPen(tint_.value_or(Theme::shared().accentColor()), lineWidth_, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, 90 * 16, -qRound(progress_ * 360 * 16));
}

} // namespace ui
