#pragma once

#include "platform/ui/theme/Theme.h"

#include <QColor>

namespace PanelText {

// The quieter texts of the player's panels (group headers, counts, values). The secondary and
// tertiary labels' own colours are light grey on the light materials, and the stand-in materials
// do not blur: the label's colour at 70 % keeps 4.5 : 1 over them whatever the picture behind.
inline QColor secondary()
{
    QColor color = ui::Theme::shared().palette().label;
    color.setAlphaF(color.alphaF() * 0.7);
    return color;
}

} // namespace PanelText
