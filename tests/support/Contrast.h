#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace testsupport {

// The WCAG relative luminance of an opaque colour.
inline double relativeLuminance(const QColor& color)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// 1 for equal colours, 21 for black on white.
inline double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a reader sees of the text or symbol in one area of a rendered image: the backdrop is the
// area's commonest colour, the ink the pixel that stands out most from it (a glyph's core, where
// antialiasing has not mixed it with the backdrop).
struct InkContrast {
    QColor backdrop;
    QColor ink;
    double ratio = 1;
};

inline InkContrast inkContrast(const QImage& image, const QRect& area)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(rgb.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[rgb.pixel(x, y)];
    InkContrast result;
    if (counts.isEmpty())
        return result;
    QRgb commonest = counts.cbegin().key();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(commonest))
            commonest = it.key();
    result.backdrop = QColor::fromRgb(commonest);
    result.ink = result.backdrop;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(QColor::fromRgb(it.key()), result.backdrop);
        if (ratio > result.ratio) {
            result.ratio = ratio;
            result.ink = QColor::fromRgb(it.key());
        }
    }
    return result;
}

} // namespace testsupport
