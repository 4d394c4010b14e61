/*
 * Converts colours between packed integers, double components and QColor. The free hexValue chains
 * the others: it rejects an invalid QColor, reads the rest through fromQColor and packs the
 * result.
 */
#include "platform/color/Color.h"

#include <cmath>

namespace platform::color {

Color Color::fromHex(qint64 hex)
{
    return Color{double((hex >> 16) & 0xFF) / 255.0, double((hex >> 8) & 0xFF) / 255.0,
                 double(hex & 0xFF) / 255.0, 1.0};
}

qint64 Color::hexValue(bool includingAlpha) const
{
    const auto byte = [](double component) { return static_cast<qint64>(std::trunc(component * 255.0)); };
    // Bytes are added, not masked, so one outside 0…255 carries into its neighbour: green 2.0
    // gives 510, and 510 << 8 is 0x1FE00, which raises the red byte by 1.
    qint64 value = (byte(red) << 16) + (byte(green) << 8) + byte(blue);
    if (includingAlpha)
        value += byte(alpha) << 24;
    return value;
}

Color Color::fromQColor(const QColor& color)
{
    // Other specs, such as HSV, become RGB first. A byte b widens to b * 257 in 16 bits (0x80 to
    // 0x8080), so 0x8000 fails the test below and all four components keep their fractions.
    const QColor rgb = color.toRgb();
    // Whole bytes exactly, so a colour made from an integer gives that integer back.
    if (rgb.red() * 257 == rgb.rgba64().red() && rgb.green() * 257 == rgb.rgba64().green()
        && rgb.blue() * 257 == rgb.rgba64().blue() && rgb.alpha() * 257 == rgb.rgba64().alpha())
        return Color{rgb.red() / 255.0, rgb.green() / 255.0, rgb.blue() / 255.0, rgb.alpha() / 255.0};
    return Color{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor Color::toQColor() const
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

std::optional<qint64> hexValue(const QColor& color, bool includingAlpha)
{
    if (!color.isValid())
        return std::nullopt;
    return Color::fromQColor(color).hexValue(includingAlpha);
}

} // namespace platform::color
