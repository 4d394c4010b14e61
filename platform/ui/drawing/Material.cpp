#include "platform/ui/drawing/Material.h"

#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

QColor MaterialPainter::color(Material material, bool dark)
{
    // Opacity grows with thickness; the tone is the appearance's own background, a little lifted.
    // A blur would wash out what lies behind: unblurred, even the thinnest lets little through,
    // so that text on it stays readable over a white or a black picture.
    qreal alpha = 0.5;
    switch (material) {
    case Material::UltraThin: alpha = 0.72; break;
    case Material::Thin: alpha = 0.78; break;
    case Material::Regular: alpha = 0.86; break;
    case Material::Thick: alpha = 0.91; break;
    case Material::UltraThick: alpha = 0.95; break;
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
