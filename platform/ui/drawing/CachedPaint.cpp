#include "platform/ui/drawing/CachedPaint.h"

#include <QPainter>
#include <QWidget>

namespace ui {

void CachedPaint::paint(QWidget& widget, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * ratio).toSize();
    if (picture_.size() != pixels || picture_.devicePixelRatio() != ratio) {
        picture_ = QPixmap(pixels);
        picture_.setDevicePixelRatio(ratio);
        valid_ = false;
    }
    if (!valid_) {
        picture_.fill(Qt::transparent);
        QPainter painter(&picture_);
        draw(painter);
        valid_ = true;
    }
    QPainter(&widget).drawPixmap(0, 0, picture_);
}

} // namespace ui
