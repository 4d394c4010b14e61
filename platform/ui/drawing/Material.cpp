#include "platform/ui/drawing/Material.h"

#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

QColor MaterialPainter::color(Material material, bool dark)
{
    // Opacity grows with thickness; the tone is the appearance's own background, a little lifted.
    qreal alpha = 0.5;
    switch (material) {
    case Material::UltraThin: alpha = 0.34; break;
    case Material::Thin: alpha = 0.52; break;
    case Material::Regular: alpha = 0.7; break;
    case Material::Thick: alpha = 0.84; break;
    case Material::UltraThick: alpha = 0.93; break;
    }
    QColor tone = dark ? QColor(0x25, 0x25, 0x27) : QColor(0xF6, 0xF6, 0xF8);
    tone.setAlphaF(alpha);
    return tone;
}

void MaterialPainter::paint(QPainter& painter, const QPainterPath& shape, Material material)
{
    paint(painter, shape, material, Theme::shared().isDark());
}

void MaterialPainter::paint(QPainter& painter, const QPainterPath& shape, Material material, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, color(material, dark));
    painter.restore();
}

} // namespace ui
