/*
 * Makes a header picture whose lower part melts into a blur. The source is cropped to the header
 * and capped at the pixels shown; a blurred copy then gets a vertical fade and is drawn over the
 * sharp picture. A crop that fails gives a null image.
 */
#include "app/ui/HeaderImage.h"

#include "platform/ui/images/ImageCropping.h"

#include <QPainter>

#include <cmath>

QImage HeaderImage::make(const QImage& source, QSizeF header, qreal devicePixelRatio)
{
    QImage cropped = ui::ImageCropping::cropped(source, header);
    if (cropped.isNull())
        return {};
    // Never more pixels than the header shows.
    const QSize shown = (header * devicePixelRatio).toSize();
    if (cropped.width() > shown.width() && shown.width() > 0)
        cropped = cropped.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cropped = cropped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A blur of radius r: down to 1/r of the size and smoothly back up.
    const qreal pixelsPerPoint = cropped.width() / std::max<qreal>(1, header.width());
    // For example, a radius of 10 points at 2 pixels per point gives 20, so a width of 800 pixels
    // shrinks to 40. The lower bounds of 1 here and below prevent enlarging and empty sizes.
    const qreal factor = std::max<qreal>(1, blurRadius * pixelsPerPoint);
    const QSize small(std::max(1, int(cropped.width() / factor)), std::max(1, int(cropped.height() / factor)));
    const QImage blurred = cropped.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .scaled(cropped.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage ramp(cropped.size(), QImage::Format_ARGB32_Premultiplied);
    ramp.fill(Qt::transparent);
    {
        QPainter p(&ramp);
        p.drawImage(0, 0, blurred);
        // DestinationIn keeps the blurred pixels and multiplies them by the gradient's alpha, so
        // only the alpha of its colours counts.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient gradient(0, cropped.height() * blurStart, 0, cropped.height());
        gradient.setColorAt(0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1, QColor(0, 0, 0, 255));
        p.fillRect(ramp.rect(), gradient);
    }
    QPainter p(&cropped);
    p.drawImage(0, 0, ramp);
    p.end();
    // Set last, because the steps above measure in pixels.
    cropped.setDevicePixelRatio(devicePixelRatio);
    return cropped;
}
