#pragma once

#include "Orvane/video/OSDFadingView.h"

#include "platform/ui/core/Binding.h"

#include <QPixmap>

namespace orvane {

// The "Fullscreen" pill under a windowed picture. Whatever the toggle turns to, it asks for full
// screen; leaving it is the host screen's back button.
class FullscreenToggle : public OSDFadingView {
    Q_OBJECT
public:
    FullscreenToggle(ui::Binding<bool> isFullscreen, int height, QWidget* parent = nullptr);

    static QString text();
    void toggle();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ui::Binding<bool> isFullscreen_;
    int height_;
    // The pill as last drawn, and what it was drawn from (text, font, pixel ratio).
    QPixmap picture_;
    QString pictureKey_;
};

} // namespace orvane
