#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

// The arithmetic of the stretchy-header detail screen: header height, bar fade, image opacity,
// the stretching layer and the header crop.
struct StrecheyLayout {
    // The header leaves 44 points of the view below it.
    static qreal headerHeight(qreal preferred, qreal viewHeight) { return std::min(preferred, viewHeight - 44); }
    // The bar's fade value: 0 with the header's bottom 10 points below the bar, 1 touching it.
    static qreal barValue(qreal minY, qreal headerHeight, qreal topInset)
    {
        return (minY + headerHeight - topInset - 10) / -10;
    }
    struct Bar {
        qreal alpha = 1;      // of the bar's contents (back button)
        bool opaque = false;  // opaque background with the title
        bool lightStatus = true;
        bool operator==(const Bar&) const = default;
    };
    static Bar bar(qreal v);
    // The header image's opacity: full while 200 points of it show, gone at 100.
    static qreal imageOpacity(qreal headerHeight, std::optional<qreal> minY)
    {
        return std::clamp((headerHeight + minY.value_or(0) - 100) / 100, 0.0, 1.0);
    }
    // The layer that stretches while pulled down (minY > 0); empty otherwise.
    static QRectF stretchingLayer(qreal width, qreal headerHeight, qreal minY);
    static QRectF crop(QSizeF image, qreal viewWidth, qreal headerHeight);
};
