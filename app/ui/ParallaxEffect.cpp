#include "app/ui/ParallaxEffect.h"

#include "platform/ui/theme/Animation.h"

#include <QMatrix4x4>
#include <QPainter>

#include <cmath>

ParallaxEffect::ParallaxEffect(qreal degress, qreal duration, QWidget* parent)
    : QWidget(parent), degress_(degress), duration_(duration)
{
    loop_.setStartValue(0.0);
    loop_.setEndValue(8.0 * duration_);
    loop_.setDuration(int(std::lround(8000 * duration_)));
    loop_.setLoopCount(-1);
    connect(&loop_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        axis_ = axisAt(v.toDouble(), duration_);
        update();
    });
}

void ParallaxEffect::setPixmap(const QPixmap& pixmap)
{
    pixmap_ = pixmap;
    update();
}

const QList<QPointF>& ParallaxEffect::keyframes()
{
    static const QList<QPointF> frames{{1, 0}, {0.7, -0.7}, {0, -1}, {-0.7, -0.7}, {-1, 0}, {-0.7, 0.7}, {0, 1}, {0.7, 0.7}};
    return frames;
}

QPointF ParallaxEffect::axisAt(qreal seconds, qreal duration)
{
    if (duration <= 0)
        return {0.7, 0.7};
    const qreal loop = 8 * duration;
    const qreal t = std::fmod(std::fmod(seconds, loop) + loop, loop);
    const int index = std::min(7, int(t / duration));
    const qreal f = (t - index * duration) / duration;
    const QPointF from = index == 0 ? QPointF(0.7, 0.7) : keyframes().at(index - 1);
    const QPointF to = keyframes().at(index);
    return from + (to - from) * f;
}

QTransform ParallaxEffect::tilt(QPointF axis, qreal degress, QSizeF size)
{
    QMatrix4x4 m;
    m.translate(size.width() / 2, size.height() / 2);
    // Perspective 1 over the picture's own size: a far eye, as the tilt is a few degrees.
    QMatrix4x4 rotation;
    rotation.rotate(float(degress), float(-axis.x()), float(axis.y()), 0);
    QMatrix4x4 perspective;
    const float eye = float(std::max(size.width(), size.height()) * 2);
    perspective(3, 2) = -1.0f / eye;
    m = m * perspective * rotation;
    m.translate(-size.width() / 2, -size.height() / 2);
    return m.toTransform();
}

void ParallaxEffect::paintEvent(QPaintEvent*)
{
    if (pixmap_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(tilt(axis_, degress_, size()));
    p.drawPixmap(rect(), pixmap_);
}

void ParallaxEffect::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (ui::Animation::enabled())
        loop_.start();
}

void ParallaxEffect::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    loop_.stop();
}
