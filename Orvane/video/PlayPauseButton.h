#pragma once

#include "Orvane/video/OSDFadingView.h"

#include "platform/ui/core/Binding.h"

namespace orvane {

// The big play symbol in the middle of a paused picture. It only ever resumes.
class PlayPauseButton : public OSDFadingView {
    Q_OBJECT
public:
    static constexpr int side = 72;

    explicit PlayPauseButton(ui::Binding<bool> isPaused, QWidget* parent = nullptr);

    void press();
    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ui::Binding<bool> isPaused_;
};

} // namespace orvane
