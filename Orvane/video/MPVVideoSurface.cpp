#include "Orvane/video/MPVVideoSurface.h"

#include "Orvane/video/MPVOGLHelper.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

namespace orvane {

MPVVideoSurface::MPVVideoSurface(QWidget* parent) : QOpenGLWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QOpenGLWidget::frameSwapped, this, &MPVVideoSurface::releaseFrame);
}

MPVVideoSurface::~MPVVideoSurface()
{
    releaseFrame();
    makeCurrent();
    releaseGL();
    doneCurrent();
    // The base class destroys the context after this body, when this surface's own members are
    // gone: its last signal must not reach them.
    if (QOpenGLContext* gl = context())
        disconnect(gl, nullptr, this, nullptr);
}

void MPVVideoSurface::setHelper(MPVOGLHelper* helper)
{
    releaseFrame();
    if (helper_)
        disconnect(helper_, nullptr, this, nullptr);
    helper_ = helper;
    if (helper) {
        connect(helper, &MPVOGLHelper::frameReady, this, qOverload<>(&QWidget::update));
        connect(this, &QOpenGLWidget::frameSwapped, helper, &MPVOGLHelper::reportSwap);
    }
    update();
}

void MPVVideoSurface::initializeGL()
{
    // A move to another window replaces this widget's context: its resources go with the old one.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        releaseGL();
        doneCurrent();
    }, Qt::DirectConnection);
    blitter_.create();
}

void MPVVideoSurface::releaseGL()
{
    if (blitter_.isCreated())
        blitter_.destroy();
}

void MPVVideoSurface::releaseFrame()
{
    if (helper_ && heldFrame_ >= 0)
        helper_->releaseFrame(heldFrame_);
    heldFrame_ = -1;
}

void MPVVideoSurface::paintGL()
{
    QOpenGLFunctions* f = context()->functions();
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
    if (!helper_ || helper_->frameSize().isEmpty())
        return;
    const QSize frame = helper_->frameSize();
    const qreal ratio = devicePixelRatioF();
    const QSize viewport(int(width() * ratio), int(height() * ratio));
    QSize fitted = frame.scaled(viewport, Qt::KeepAspectRatio);
    const QRect target(QPoint((viewport.width() - fitted.width()) / 2, (viewport.height() - fitted.height()) / 2), fitted);

    if (helper_->texturesShared()) {
        // Held until the window has swapped: the blit may run as late as that.
        releaseFrame();
        const MPVOGLHelper::Frame frame = helper_->acquireFrame();
        heldFrame_ = frame.slot;
        if (!frame.texture || !blitter_.isCreated())
            return;
        blitter_.bind();
        blitter_.blit(frame.texture, QOpenGLTextureBlitter::targetTransform(target, QRect(QPoint(0, 0), viewport)),
                      QOpenGLTextureBlitter::OriginBottomLeft);
        blitter_.release();
    } else {
        const QImage image = helper_->frameImage();
        if (image.isNull())
            return;
        QPainter painter(this);
        painter.drawImage(QRectF(target.topLeft() / ratio, target.size() / ratio), image);
    }
    ++framesPainted_;
}

} // namespace orvane
