#include "app/player/PlayerBarParts.h"

#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/ShadowPainter.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace PlayerBarParts {

void paintArtworkDisc(QPainter& painter, const QRectF& disc)
{
    painter.setRenderHint(QPainter::Antialiasing);
    ui::ShadowPainter::paint(painter, disc, disc.width() / 2.0, {QColor(0, 0, 0, 84), 4, {}, std::nullopt});
    QColor backdrop = ui::MaterialPainter::color(ui::Material::Thin, false);
    backdrop.setAlphaF(backdrop.alphaF() * 0.6);
    painter.setPen(QPen(QColor(255, 255, 255, 51), 1));
    painter.setBrush(backdrop);
    painter.drawEllipse(disc.adjusted(-0.5, -0.5, 0.5, 0.5));
}

void maskToShownParts(QWidget& bar, const QWidget& labelRow, const QWidget* label, const QWidget& slider)
{
    QRegion region;
    if (!labelRow.isHidden() && label)
        region += QRect(labelRow.mapTo(&bar, label->geometry().topLeft()), label->size());
    if (!slider.isHidden())
        region += slider.geometry();
    // An empty mask means "no mask": keep a single pixel out of reach instead.
    bar.setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

} // namespace PlayerBarParts
