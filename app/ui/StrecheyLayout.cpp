#include "app/ui/StrecheyLayout.h"

#include "platform/ui/images/ImageCropping.h"

#include <cmath>

StrecheyLayout::Bar StrecheyLayout::bar(qreal v)
{
    Bar b;
    b.alpha = std::min(1.0, std::sqrt(std::abs(v)));
    b.opaque = v > 0;
    b.lightStatus = v <= 1;
    return b;
}

QRectF StrecheyLayout::stretchingLayer(qreal width, qreal headerHeight, qreal minY)
{
    if (minY <= 0)
        return {};
    // Spans from the top of the screen to the bottom of the header area, in the area's own
    // coordinates (which start minY below the top).
    return QRectF(0, -minY, width, std::max(0.0, headerHeight + minY));
}

QRectF StrecheyLayout::crop(QSizeF image, qreal viewWidth, qreal headerHeight)
{
    return ui::ImageCropping::centredRect(image, QSizeF(viewWidth, headerHeight));
}
