/*
 * Scales a settings icon's measurements with the body font and paints the icon into a pixmap.
 * Lengths stay in points throughout: the pixmap carries the device pixel ratio, so the painter
 * converts them, and only the allocation and the glyph's size deal in pixels.
 */
#include "app/shell/settings/SettingsLabelStyle.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace shell {

namespace {
constexpr qreal defaultBodySize = 17;
}

qreal SettingsLabelStyle::scaled(qreal value)
{
    const QFont body = ui::Font::preferred(ui::TextStyle::Body);
    // A QFont sized in pixels reports a pointSizeF of -1, so its pixel size is used instead. With
    // a body size of 34, scaled(1.0) gives 2.0.
    const qreal bodySize = body.pointSizeF() > 0 ? body.pointSizeF() : body.pixelSize();
    return bodySize > 0 ? value * bodySize / defaultBodySize : value;
}

QColor SettingsLabelStyle::borderColor() const
{
    QColor bar = (dark ? ui::Theme::lightPalette() : ui::Theme::darkPalette()).barBackground;
    bar.setAlphaF(0.15);
    return bar;
}

QPixmap SettingsLabelStyle::makeIcon(const ui::SymbolImage& symbol, qreal symbolSide, qreal devicePixelRatio) const
{
    // At size 1 the tile is 32 wide; a symbol of 40 makes the square 40 and leaves 4 around the
    // tile.
    const qreal side = std::max(tileSide(), symbolSide);
    const int pixels = int(std::ceil(side * devicePixelRatio));
    QPixmap icon(pixels, pixels);
    icon.setDevicePixelRatio(devicePixelRatio);
    icon.fill(Qt::transparent);

    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / 2, side / 2);
    const QRectF tile(centre.x() - tileSide() / 2, centre.y() - tileSide() / 2, tileSide(), tileSide());
    QPainterPath rounded;
    rounded.addRoundedRect(tile, cornerRadius(), cornerRadius());
    // The tile and its border, clipped to the rounded shape: only the inner half of the line shows.
    p.setClipPath(rounded);
    p.fillPath(rounded, color);
    p.setPen(QPen(borderColor(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded);
    // The clip must end before the glyph is drawn, or a symbol larger than the tile would be cut
    // at its rounded edge.
    p.setClipping(false);

    const QPixmap glyph = symbol.withTint(QColor(Qt::white)).pixmap(int(std::round(symbolSide)), devicePixelRatio);
    const QSizeF glyphSize = QSizeF(glyph.size()) / devicePixelRatio;
    p.drawPixmap(QPointF(centre.x() - glyphSize.width() / 2, centre.y() - glyphSize.height() / 2), glyph);
    return icon;
}

} // namespace shell
