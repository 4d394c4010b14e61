#pragma once

#include "Orvane/video/VideoFrameView.h"

#include <QPointer>
#include <QWidget>

namespace orvane {

class MPVSoftwareRenderer;

// Shows a software renderer's latest frame. The screen's surface sets the size frames are drawn
// at to its own, so its paint is an unscaled copy; another surface (picture-in-picture) or a
// frame drawn before a resize is fitted with its aspect kept, on black.
class MPVImageSurface : public QWidget, public VideoFrameView {
    Q_OBJECT
public:
    explicit MPVImageSurface(QWidget* parent = nullptr);

    // With `setsFrameSize`, frames are drawn at this surface's size in device pixels.
    void setRenderer(MPVSoftwareRenderer* renderer, bool setsFrameSize);
    QWidget* widget() override { return this; }
    quint64 framesPainted() const override { return framesPainted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize pixelSize() const;
    void sendFrameSize();

    QPointer<MPVSoftwareRenderer> renderer_;
    bool setsFrameSize_ = false;
    quint64 framesPainted_ = 0;
};

} // namespace orvane
