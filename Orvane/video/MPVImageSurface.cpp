#include "Orvane/video/MPVImageSurface.h"

#include "Orvane/video/MPVSoftwareRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace orvane {

MPVImageSurface::MPVImageSurface(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted: nothing below needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void MPVImageSurface::setRenderer(MPVSoftwareRenderer* renderer, bool setsFrameSize)
{
    if (renderer_)
        disconnect(renderer_, nullptr, this, nullptr);
    renderer_ = renderer;
    setsFrameSize_ = setsFrameSize;
    if (renderer) {
        // Queued from the render thread; repaints of this rect only, merged until painted.
        connect(renderer, &MPVSoftwareRenderer::frameReady, this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
        sendFrameSize();
    }
    update();
}

QSize MPVImageSurface::pixelSize() const { return (QSizeF(size()) * devicePixelRatioF()).toSize(); }

void MPVImageSurface::sendFrameSize()
{
    if (renderer_ && setsFrameSize_)
        renderer_->setFrameSize(pixelSize());
}

void MPVImageSurface::resizeEvent(QResizeEvent* event)
{
    sendFrameSize();
    QWidget::resizeEvent(event);
}

void MPVImageSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage frame = renderer_ ? renderer_->latestFrame() : QImage();
    if (frame.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (frame.size() == pixelSize()) {
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(frame.size()) / ratio), frame);
    } else {
        const QSizeF fitted = QSizeF(frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        // Black only where the picture leaves room (the pixels it wholly covers are not filled
        // first): while the surface is being resized every step paints the whole surface.
        const QRect inside(QPoint(int(std::ceil(target.left())), int(std::ceil(target.top()))),
                           QPoint(int(std::floor(target.right())) - 1, int(std::floor(target.bottom())) - 1));
        for (const QRect& band : QRegion(event->rect()).subtracted(inside))
            painter.fillRect(band, Qt::black);
        painter.drawImage(target, frame);
    }
    ++framesPainted_;
}

} // namespace orvane
