#include "platform/ui/controls/SpinnerView.h"

#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace ui {

SpinnerView::SpinnerView(QWidget* parent, int count) : QWidget(parent), count_(std::max(0, count))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One step of the bright spoke per frame is enough; 60 Hz would only burn battery.
    ticker_.setInterval(std::max(16, int(speed * 0.5 * 1000 / std::max(1, count_) / 2)));
    connect(&ticker_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_.start();
}

QColor SpinnerView::effectiveColor() const
{
    if (color_)
        return *color_;
    const auto& palette = Theme::shared().palette();
    return Theme::shared().isDark() ? palette.lightGray : palette.secondaryLabel;
}

SpinnerView::Spoke SpinnerView::spoke(int index, int count, QSizeF size)
{
    Spoke s;
    s.angle = count > 0 ? (2 * M_PI / count) * index : 0;
    s.length = size.height() / 5;
    s.thickness = s.length * 0.5;
    s.centre = QPointF((size.width() / 2 - s.thickness) * std::cos(s.angle), (size.height() / 2 - s.thickness) * std::sin(s.angle));
    return s;
}

qreal SpinnerView::opacity(int index, int count, qreal seconds)
{
    if (count <= 0)
        return 0;
    // v starts at index/count and falls at 2/speed per second, wrapping from 0 to 1.
    const qreal phase = qreal(index) / count;
    qreal v = phase - seconds * (2 / speed);
    v -= std::floor(v);
    if (v <= 0)
        v = 1; // the jump: a spoke that reaches 0 is the bright one

    return std::max<qreal>(0.1, v);
}

qreal SpinnerView::elapsedSeconds() const
{
    if (frozen_)
        return *frozen_;
    if (!Animation::enabled())
        return 0;
    return clock_.elapsed() / 1000.0;
}

void SpinnerView::paintEvent(QPaintEvent*)
{
    if (count_ == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QSizeF size = this->size();
    const QPointF centre(size.width() / 2, size.height() / 2);
    const QColor base = effectiveColor();
    const qreal t = elapsedSeconds();
    for (int i = 0; i < count_; ++i) {
        const Spoke s = spoke(i, count_, size);
        QColor c = base;
        c.setAlphaF(base.alphaF() * opacity(i, count_, t));
        p.save();
        p.translate(centre + s.centre);
        p.rotate(qRadiansToDegrees(s.angle + M_PI / 2));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(-s.thickness / 2, -s.length / 2, s.thickness, s.length), s.thickness / 2, s.thickness / 2);
        p.restore();
    }
}

void SpinnerView::startAnimating()
{
    animating_ = true;
    show();
    if (Animation::enabled())
        ticker_.start();
}

void SpinnerView::stopAnimating()
{
    animating_ = false;
    ticker_.stop();
    if (hidesWhenStopped_)
        hide();
}

void SpinnerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (animating_ && Animation::enabled())
        ticker_.start();
}

void SpinnerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ticker_.stop();
}

} // namespace ui
