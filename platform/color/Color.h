#pragma once

#include <QColor>
#include <QMetaType>

#include <optional>

namespace platform::color {

// A colour as the rest of the system passes it around: red, green, blue and alpha as doubles,
// stored and exchanged as a 0xRRGGBB integer. Kept apart from QColor because QColor rounds its
// components to 16 bits, and the integer round trip (stored → colour → stored) must be exact.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // From 0xRRGGBB; bits above 23 are ignored, alpha is 1.
    static Color fromHex(qint64 hex);
    // Components multiplied by 255 and truncated toward zero (0.5 gives 127, not 128); no
    // clamping, so components outside 0…1 give bytes outside 0…255, as they are.
    qint64 hexValue(bool includingAlpha = false) const;

    static Color fromQColor(const QColor& color);
    QColor toQColor() const;

    friend bool operator==(const Color&, const Color&) = default;
};

// The 0xRRGGBB (or 0xAARRGGBB) integer of a Qt colour, or nothing when it has no RGB form
// (an invalid colour).
std::optional<qint64> hexValue(const QColor& color, bool includingAlpha = false);

} // namespace platform::color

Q_DECLARE_METATYPE(platform::color::Color)
