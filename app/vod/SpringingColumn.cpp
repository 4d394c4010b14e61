#include "app/vod/SpringingColumn.h"

#include "platform/ui/theme/Animation.h"

#include <QWidget>

#include <cmath>

SpringingColumn::SpringingColumn(QWidget* parent) : QVBoxLayout(parent) {}

void SpringingColumn::springFrom(qreal points)
{
    setSpringOffset(points);
    ui::Animation::animate(this, "springOffset", 0.0, ui::Animation::springSettleMs, ui::Animation::Curve::CriticalSpring);
}

namespace {

// Widgets added to a visible parent show only on the next turn of the event loop, and until then
// the layout leaves them out: show them now so the column can be measured with them.
void showAddedWidgets(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget();
            widget && widget->isHidden() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            widget->show();
        else if (QLayout* inner = item->layout())
            showAddedWidgets(inner);
    }
}

} // namespace

void SpringingColumn::springThrough(const std::function<void()>& rebuild)
{
    const QRect stood = rest_;
    rebuild();
    if (parentWidget() && parentWidget()->isVisible())
        showAddedWidgets(this);
    // Nothing stood on screen before the column was first laid out: it all comes up from below.
    if (!stood.isValid())
        return springFrom(restingHeight());
    const int now = hasHeightForWidth() ? heightForWidth(stood.width()) : sizeHint().height();
    springFrom(now - stood.height());
}

void SpringingColumn::setSpringOffset(qreal points)
{
    offset_ = points;
    if (rest_.isValid())
        QVBoxLayout::setGeometry(rest_.translated(0, int(std::lround(offset_))));
}

int SpringingColumn::restingHeight() const
{
    const QWidget* owner = parentWidget();
    if (owner && hasHeightForWidth() && owner->width() > 0)
        return heightForWidth(owner->width());
    return sizeHint().height();
}

void SpringingColumn::setGeometry(const QRect& rect)
{
    rest_ = rect;
    QVBoxLayout::setGeometry(rect.translated(0, int(std::lround(offset_))));
}
