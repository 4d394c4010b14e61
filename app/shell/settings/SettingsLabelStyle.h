#pragma once

#include <QColor>
#include <QPixmap>

namespace ui {
class SymbolImage;
}

namespace shell {

// How a settings row draws its icon: the symbol in white over a small square tile of `color`
// with rounded corners and a faint border. The tile grows with the user's text size; the symbol
// is not framed to it, so a large symbol shows over its edges.
struct SettingsLabelStyle {
    bool dark = false; // the appearance it is drawn in
    qreal size = 1.0;  // `scaled(1.0)` at the user's text size
    QColor color;

    // A value scaled like the body text: 1.0 at the default text size.
    static qreal scaled(qreal value);

    qreal tileSide() const { return 32 * size; }
    qreal cornerRadius() const { return 9 * size; }
    // The border: the bar backdrop of the opposite appearance, faint.
    QColor borderColor() const;
    // The tile with the symbol of `symbolSide` points centred on it, in a square big enough for both.
    QPixmap makeIcon(const ui::SymbolImage& symbol, qreal symbolSide, qreal devicePixelRatio) const;
};

} // namespace shell
