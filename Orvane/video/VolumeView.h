#pragma once

#include "Orvane/video/ProgressBar.h"

namespace orvane {

// The volume panel at the right edge: a muted speaker exactly at 0.
class VolumeView : public ProgressBar {
    Q_OBJECT
public:
    static constexpr QRgb color = qRgb(90, 171, 224);

    VolumeView(ui::Binding<double> progress, ui::Binding<bool> isActive, QWidget* parent = nullptr)
        : ProgressBar(std::move(progress), std::move(isActive), QColor::fromRgb(color), parent)
    {
    }

    QString symbolName(double progress) const override
    {
        return progress == 0 ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill");
    }
};

} // namespace orvane
