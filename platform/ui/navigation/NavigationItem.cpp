#include "platform/ui/navigation/NavigationItem.h"

#include "platform/ui/navigation/BarButtonItem.h"

namespace ui {

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem*>& items)
{
    for (auto* item : items)
        if (item && !item->parent())
            item->setParent(this);
    left_ = items;
    emit changed();
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem*>& items)
{
    for (auto* item : items)
        if (item && !item->parent())
            item->setParent(this);
    right_ = items;
    emit changed();
}

} // namespace ui
