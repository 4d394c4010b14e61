#pragma once

#include <QImage>
#include <QSizeF>

// The detail screen's header picture for one width: the centred part in the header's
// proportions, sharp over its top 60 % and blurring (radius 8 points) towards its bottom edge.
// Made once per picture and width, off the GUI thread.
struct HeaderImage {
    static constexpr qreal blurRadius = 8;
    static constexpr qreal blurStart = 0.6;
    static QImage make(const QImage& source, QSizeF header, qreal devicePixelRatio = 1.0);
};
