#pragma once

#include "Orvane/video/OSDFadingView.h"

#include "platform/ui/core/Binding.h"

namespace orvane {

// The round lock button of the full-screen controls. Locking also holds the window full screen;
// unlocking leaves it as it is.
class ScreenLockToggle : public OSDFadingView {
    Q_OBJECT
public:
    static constexpr int size = 40;

    explicit ScreenLockToggle(ui::Binding<bool> isLocked, QWidget* parent = nullptr);

    QString symbolName() const;
    void toggle();
    QSize sizeHint() const override { return QSize(size, size); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ui::Binding<bool> isLocked_;
};

} // namespace orvane
