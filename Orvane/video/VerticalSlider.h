#pragma once

#include "platform/ui/core/Binding.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace orvane {

// The open form of a volume or brightness panel: dragging up raises the value, down lowers it,
// by one whole unit per slider height, relative to where the drag began, so a press never makes
// the value jump.
class VerticalSlider : public QWidget {
    Q_OBJECT
public:
    explicit VerticalSlider(ui::Binding<double> value, QWidget* parent = nullptr);

    // Drawn near the bottom; none draws only the material and the fill.
    std::function<QPixmap(double value)> icon;
    std::function<void()> onChanged;
    std::function<void()> onEnded;

    // The value a drag from startingValue has reached after `travel` pixels downwards.
    static double draggedValue(double startingValue, qreal travel, qreal height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ui::Binding<double> value_;
    double startingValue_ = 0;
    qreal startY_ = 0;
    bool dragging_ = false;
};

} // namespace orvane
