#include "platform/ui/controls/ProgressViews.h"

#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

LinearProgressView::LinearProgressView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A thin bar whatever its layout offers: it widens, it never grows taller.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
    // Placed by hand in a taller frame, the bar keeps its thickness, centred.
    const qreal thickness = std::min<qreal>(height(), barThickness);
    const QRectF track(0, (height() - thickness) / 2, width(), thickness);
    const qreal radius = thickness / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::shared().palette().fill);
    p.drawRoundedRect(track, radius, radius);
    p.setBrush(tint_.value_or(Theme::shared().accentColor()));
    p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * progress_, thickness), radius, radius);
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
