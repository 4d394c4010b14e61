#include "platform/ui/drawing/ShadowPainter.h"

#include "platform/ui/drawing/Shapes.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <vector>

namespace ui {

namespace {

QCache<QString, QPixmap>& cache()
{
    static QCache<QString, QPixmap> pixmaps(8 * 1024); // in KiB
    return pixmaps;
}

// One pass of a running-sum box blur over the alpha bytes of a row or a column.
void boxBlurLine(uchar* data, int count, int stride, int radius, std::vector<int>& scratch)
{
    scratch.assign(count, 0);
    for (int i = 0; i < count; ++i)
        scratch[i] = data[i * stride];
    int sum = 0;
    const int window = 2 * radius + 1;
    for (int i = -radius; i <= radius; ++i)
        sum += scratch[std::clamp(i, 0, count - 1)];
    for (int i = 0; i < count; ++i) {
        data[i * stride] = uchar(sum / window);
        sum += scratch[std::clamp(i + radius + 1, 0, count - 1)] - scratch[std::clamp(i - radius, 0, count - 1)];
    }
}

// Three box passes each way come close to a Gaussian of the given radius.
void blurAlpha(QImage& alpha, qreal radius)
{
    const int box = std::max(1, int(std::lround(radius / 1.5)));
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < alpha.height(); ++y)
            boxBlurLine(alpha.scanLine(y), alpha.width(), 1, box, scratch);
        for (int x = 0; x < alpha.width(); ++x)
            boxBlurLine(alpha.bits() + x, alpha.height(), int(alpha.bytesPerLine()), box, scratch);
    }
}

} // namespace

namespace {

int marginFor(const ShadowPainter::Shadow& shadow) { return int(std::ceil(shadow.blurRadius * 2)) + 1; }

// The shadow's colour, as opaque as the blurred mask is.
QImage tintedShadow(const QImage& alpha, const QColor& color)
{
    QImage tinted(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    QPainter p(&tinted);
    p.drawImage(0, 0, alpha);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted.rect(), color);
    return tinted;
}

// The blurred, tinted shadow of a shape of that size, `margin` pixels around it for the blur.
QImage makeShadow(QSize shapeSize, qreal cornerRadius, const ShadowPainter::Shadow& shadow, int margin)
{
    QImage alpha(shapeSize + QSize(2 * margin, 2 * margin), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(Shapes::continuousRoundedRect(QRectF(margin, margin, shapeSize.width(), shapeSize.height()), cornerRadius),
                   Qt::black);
    }
    if (shadow.blurRadius > 0)
        blurAlpha(alpha, shadow.blurRadius);
    return tintedShadow(alpha, shadow.color);
}

QPixmap cached(const QString& key, const std::function<QImage()>& make)
{
    if (QPixmap* hit = cache().object(key))
        return *hit;
    const QImage image = make();
    auto* pixmap = new QPixmap(QPixmap::fromImage(image));
    const QPixmap result = *pixmap;
    cache().insert(key, pixmap, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return result;
}

QString key(QSize shapeSize, qreal cornerRadius, const ShadowPainter::Shadow& shadow)
{
    return QStringLiteral("%1x%2/%3/%4/%5").arg(shapeSize.width()).arg(shapeSize.height()).arg(cornerRadius)
        .arg(shadow.blurRadius).arg(shadow.color.rgba());
}

} // namespace

QPixmap ShadowPainter::shadowPixmap(QSize shapeSize, qreal cornerRadius, const Shadow& shadow, int* marginOut)
{
    const int margin = marginFor(shadow);
    if (marginOut)
        *marginOut = margin;
    return cached(key(shapeSize, cornerRadius, shadow), [&] { return makeShadow(shapeSize, cornerRadius, shadow, margin); });
}

int ShadowPainter::cachedCount() { return int(cache().count()); }

void ShadowPainter::paint(QPainter& painter, const QRectF& shape, qreal cornerRadius, const Shadow& shadow)
{
    if (shape.isEmpty() || shadow.color.alpha() == 0)
        return;
    const int margin = marginFor(shadow);
    const QSize size = shape.size().toSize();
    // The picture lands on whole pixels, as a pixmap is drawn; the shape is cut out of the kept
    // picture at its exact place within it. Never under the shape itself (a translucent fill over
    // it would turn grey), and a paint draws one pixmap, unclipped.
    const QPointF exact = shape.topLeft() + shadow.offset - QPointF(margin, margin);
    const QPointF origin(qRound(exact.x()), qRound(exact.y()));
    const QPointF hole = shape.topLeft() - origin;
    const QString cutKey = QStringLiteral("cut/%1/%2x%3/%4,%5")
                               .arg(key(size, cornerRadius, shadow))
                               .arg(shape.width())
                               .arg(shape.height())
                               .arg(hole.x())
                               .arg(hole.y());
    const QPixmap pixmap = cached(cutKey, [&] {
        QImage picture = makeShadow(size, cornerRadius, shadow, margin);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.fillPath(Shapes::continuousRoundedRect(QRectF(hole, shape.size()), cornerRadius), Qt::black);
        }
        return picture;
    });
    if (!shadow.keepEdge) {
        painter.drawPixmap(origin, pixmap);
        return;
    }
    // Only the band beyond the kept edge: the half of the plane on that side of the centre.
    QRectF keep(origin, QSizeF(pixmap.size()));
    const QPointF c = shape.center();
    switch (*shadow.keepEdge) {
    case Qt::TopEdge: keep.setBottom(c.y()); break;
    case Qt::BottomEdge: keep.setTop(c.y()); break;
    case Qt::LeftEdge: keep.setRight(c.x()); break;
    case Qt::RightEdge: keep.setLeft(c.x()); break;
    }
    painter.save();
    painter.setClipRect(keep, Qt::IntersectClip);
    painter.drawPixmap(origin, pixmap);
    painter.restore();
}

void ShadowPainter::paintImageShadow(QPainter& painter, const QImage& image, const QRectF& target, const Shadow& shadow)
{
    if (image.isNull() || target.isEmpty() || shadow.color.alpha() == 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    Shadow scaled = shadow;
    scaled.blurRadius = shadow.blurRadius * ratio;
    const int margin = marginFor(scaled);
    const QString imageKey = QStringLiteral("image/%1/%2x%3/%4/%5")
                                 .arg(image.cacheKey())
                                 .arg(pixels.width())
                                 .arg(pixels.height())
                                 .arg(scaled.blurRadius)
                                 .arg(shadow.color.rgba());
    const QPixmap pixmap = cached(imageKey, [&] {
        QImage alpha(pixels + QSize(2 * margin, 2 * margin), QImage::Format_Alpha8);
        alpha.fill(0);
        {
            QPainter p(&alpha);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(QPoint(margin, margin), pixels), image);
        }
        if (scaled.blurRadius > 0)
            blurAlpha(alpha, scaled.blurRadius);
        return tintedShadow(alpha, shadow.color);
    });
    const QPointF origin = target.topLeft() + shadow.offset - QPointF(margin, margin) / ratio;
    painter.drawPixmap(QRectF(origin, QSizeF(pixmap.size()) / ratio), pixmap, QRectF(pixmap.rect()));
}

} // namespace ui
