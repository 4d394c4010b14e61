#pragma once

#include "Orvane/video/ProgressBar.h"

namespace orvane {

// The brightness panel at the left edge.
class BrightnessView : public ProgressBar {
    Q_OBJECT
public:
    static constexpr QRgb color = qRgb(246, 206, 70);

    BrightnessView(ui::Binding<double> progress, ui::Binding<bool> isActive, QWidget* parent = nullptr)
        : ProgressBar(std::move(progress), std::move(isActive), QColor::fromRgb(color), parent)
    {
    }

    QString symbolName(double) const override { return QStringLiteral("sun.max.fill"); }
};

} // namespace orvane
