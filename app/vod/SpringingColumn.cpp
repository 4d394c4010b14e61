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
