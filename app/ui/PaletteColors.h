#pragma once

#include <QColor>
#include <QList>

// The fifteen preset colours of playlists and guide sources, in the order they are offered.
struct PaletteColors {
    static const QList<QColor>& paletteColors();
    // The 0xRRGGBB identity of a colour in a palette (0 when it has none).
    static qint64 identity(const QColor& color);
};
