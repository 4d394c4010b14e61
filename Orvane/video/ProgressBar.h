#pragma once

#include "Orvane/video/OSDFadingView.h"

#include "platform/ui/core/Binding.h"

#include <QColor>
#include <QTimer>

namespace orvane {

class VerticalSlider;

// A round button that opens into a vertical slider and closes itself when left alone: 2 s after
// it opened without a drag, 0.5 s after a drag ended, never during one. Whether it is open is
// the owner's (the on-screen display keeps one panel open at a time).
class ProgressBar : public OSDFadingView {
    Q_OBJECT
public:
    static constexpr int buttonSide = 40;
    static constexpr int sliderHeight = 120;
    static constexpr int tickMs = 500;

    ProgressBar(ui::Binding<double> progress, ui::Binding<bool> isActive, QColor color, QWidget* parent = nullptr);

    // The label's symbol for a level.
    virtual QString symbolName(double progress) const = 0;

    double timeRemaining() const { return timeRemaining_; }
    void tick();
    // Opens from the round button.
    void open();
    // Follows the owner's flag: the form, the size and the idle timer.
    void refresh();
    VerticalSlider* slider() const { return slider_; }
    QSize sizeHint() const override;

signals:
    void formChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap label(const QColor& color, double progress) const;

    ui::Binding<double> progress_;
    ui::Binding<bool> isActive_;
    QColor color_;
    VerticalSlider* slider_;
    QTimer timer_;
    double timeRemaining_ = 0;
};

} // namespace orvane
