#include "platform/ui/navigation/Toolbar.h"

#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/theme/Theme.h"

#include <QEvent>
#include <QPainter>

namespace ui {

Toolbar::Toolbar(QWidget* parent) : QWidget(parent)
{
    // Item widgets carry the accent colour: make them again when the theme changes.
    connect(&Theme::shared(), &Theme::changed, this, [this] {
        QList<BarButtonItem*> items;
        for (const auto& item : std::as_const(items_))
            if (item)
                items.append(item);
        setItems(items);
    });
}

void Toolbar::setItems(const QList<BarButtonItem*>& items)
{
    for (const auto& w : std::as_const(widgets_))
        if (w)
            w->hide();
    for (const auto& w : std::as_const(owned_))
        if (w)
            w->deleteLater();
    owned_.clear();
    widgets_.clear();
    items_.clear();
    for (auto* item : items) {
        if (!item)
            continue;
        items_.append(item);
        if (QWidget* w = item->makeWidget(this)) {
            if (item->kind() == BarButtonItem::Kind::Button)
                owned_.append(w);
            widgets_.insert(item, w);
            w->show();
        }
    }
    relayout();
}

void Toolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool Toolbar::event(QEvent* event)
{
    // An item's view asked for another size (its text changed).
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void Toolbar::relayout()
{
    int fixed = 0;
    int flexibles = 0;
    int widgetsCount = 0;
    for (const auto& item : items_) {
        if (!item)
            continue;
        switch (item->kind()) {
        case BarButtonItem::Kind::FlexibleSpace: ++flexibles; break;
        case BarButtonItem::Kind::FixedSpace: fixed += item->width(); break;
        default:
            if (QWidget* w = widgets_.value(item)) {
                w->adjustSize();
                fixed += w->sizeHint().width();
                ++widgetsCount;
            }
        }
    }
    fixed += std::max(0, widgetsCount - 1) * itemSpacing;
    const int free = std::max(0, width() - 2 * sideMargin - fixed);
    const int flexWidth = flexibles ? free / flexibles : 0;
    int x = sideMargin;
    bool first = true;
    for (const auto& item : items_) {
        if (!item)
            continue;
        switch (item->kind()) {
        case BarButtonItem::Kind::FlexibleSpace: x += flexWidth; break;
        case BarButtonItem::Kind::FixedSpace: x += item->width(); break;
        default:
            if (QWidget* w = widgets_.value(item)) {
                if (!first)
                    x += itemSpacing;
                const QSize s = w->sizeHint().boundedTo(QSize(width(), height()));
                w->setGeometry(x, (height() - s.height()) / 2, s.width(), s.height());
                x += s.width();
                first = false;
            }
        }
    }
}

void Toolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const Palette& palette = Theme::shared().palette();
    p.fillRect(rect(), palette.barBackground);
    p.fillRect(QRect(0, 0, width(), 1), palette.separator);
}

} // namespace ui
