#include "platform/ui/drawing/CachedPaint.h"

#include <QPainter>
#include <QWidget>

namespace ui {

void paintThroughCache(QWidget& widget, QPixmap& cache, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * ratio).toSize();
    if (cache.size() != pixels) {
        cache = QPixmap(pixels);
        cache.setDevicePixelRatio(ratio);
        cache.fill(Qt::transparent);
        QPainter painter(&cache);
        draw(painter);
    }
    QPainter(&widget).drawPixmap(0, 0, cache);
}

} // namespace ui
