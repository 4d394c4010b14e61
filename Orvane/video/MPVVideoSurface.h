#pragma once

#include "Orvane/video/VideoFrameView.h"

#include <QOpenGLTextureBlitter>
#include <QOpenGLWidget>
#include <QPointer>

namespace orvane {

class MPVOGLHelper;

// Shows the helper's latest frame, fitted to the widget with its aspect kept, on black. Several
// surfaces may show one helper (the screen and the picture-in-picture window).
class MPVVideoSurface : public QOpenGLWidget, public VideoFrameView {
    Q_OBJECT
public:
    explicit MPVVideoSurface(QWidget* parent = nullptr);
    ~MPVVideoSurface() override;

    void setHelper(MPVOGLHelper* helper);
    QWidget* widget() override { return this; }
    quint64 framesPainted() const override { return framesPainted_; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void releaseGL();
    void releaseFrame();
    QPointer<MPVOGLHelper> helper_;
    int heldFrame_ = -1; // the helper's buffer this surface shows until the window has swapped
    QOpenGLTextureBlitter blitter_;
    quint64 framesPainted_ = 0;
};

} // namespace orvane
