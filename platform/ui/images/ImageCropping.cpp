#include "platform/ui/images/ImageCropping.h"

#include <cmath>

namespace ui {

QRectF ImageCropping::centredRect(QSizeF image, QSizeF frame)
{
    if (image.isEmpty() || frame.isEmpty())
        return {};
    const qreal frameRatio = frame.width() / frame.height();
    const qreal imageRatio = image.width() / image.height();
    if (frameRatio < imageRatio) {
        const qreal w = image.height() * frameRatio;
        return QRectF((image.width() - w) / 2, 0, w, image.height());
    }
    const qreal h = image.width() / frameRatio;
    return QRectF(0, (image.height() - h) / 2, image.width(), h);
}

QImage ImageCropping::cropped(const QImage& image, QSizeF frame)
{
    const QRectF r = centredRect(QSizeF(image.size()), frame);
    if (r.isEmpty())
        return {};
    return image.copy(r.toAlignedRect().intersected(image.rect()));
}

} // namespace ui
