#include "app/ui/PaletteColors.h"

#include "platform/color/Color.h"

const QList<QColor>& PaletteColors::paletteColors()
{
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        for (qint64 hex : {0xF44A4A, 0xFF6347, 0xF88734, 0xECA400, 0x22C85C, 0x00CFAD, 0x00CBDE, 0x06B4F7, 0x4767C6,
                           0x8755C4, 0xBB7BE4, 0xF58BD5, 0x86909A, 0x94A096, 0x9D8F8D})
            list.append(platform::color::Color::fromHex(hex).toQColor());
        return list;
    }();
    return colors;
}

qint64 PaletteColors::identity(const QColor& color) { return platform::color::hexValue(color).value_or(0); }
