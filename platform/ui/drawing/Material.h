#pragma once

#include <QColor>

class QPainter;
class QPainterPath;

namespace ui {

// The translucent backdrops of bars, cards and buttons, from the thinnest to the thickest. They
// are drawn as fills of the appearance's tone without blurring what lies behind: a blur would
// read back every frame of a live video under it.
enum class Material { UltraThin, Thin, Regular, Thick, UltraThick };

struct MaterialPainter {
    static QColor color(Material material, bool dark);
    // Fills the shape with the material of the current appearance (or the one given).
    static void paint(QPainter& painter, const QPainterPath& shape, Material material);
    static void paint(QPainter& painter, const QPainterPath& shape, Material material, bool dark);
};

} // namespace ui
