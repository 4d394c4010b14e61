#include "app/player/AdaptiveStackView.h"

#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/services/Device.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>

#include <limits>

namespace {

// The clear part of the stack: it takes clicks, so the video under it gets none while the card
// is open.
class TapArea : public QWidget {
public:
    TapArea(std::function<void()> action, QWidget* parent) : QWidget(parent), action_(std::move(action))
    {
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
            action_();
    }

private:
    std::function<void()> action_;
};

} // namespace

int AdaptiveStackView::padding()
{
    return ui::conditionalLayout(10, std::optional<int>(5));
}

int AdaptiveStackView::maxCardWidth(bool horizontal)
{
    return ui::conditionalLayout(horizontal ? 400 : 500, std::optional<int>(std::numeric_limits<int>::max()));
}

QRect AdaptiveStackView::cardRect(QSize area, bool horizontal)
{
    const int pad = padding();
    const qint64 capped = qint64(maxCardWidth(horizontal)) + 2 * pad;
    if (horizontal) {
        // Both children are flexible: the card's slot is half the width unless its cap is smaller.
        const int slot = int(std::min<qint64>(area.width() / 2, capped));
        return QRect(pad, pad, std::max(0, slot - 2 * pad), std::max(0, area.height() - 2 * pad));
    }
    const int slotHeight = area.height() - area.height() / 2;
    const int slotWidth = int(std::min<qint64>(area.width(), capped));
    return QRect(pad, area.height() - slotHeight + pad, std::max(0, slotWidth - 2 * pad), std::max(0, slotHeight - 2 * pad));
}

AdaptiveStackView::AdaptiveStackView(bool isHorizontalStack, QWidget* content, std::function<void()> dismissAction,
                                     QWidget* parent)
    : QWidget(parent), horizontal_(isHorizontalStack), content_(content), tapArea_(new TapArea(std::move(dismissAction), this))
{
    content_->setParent(this);
    layoutChildren();
}

void AdaptiveStackView::setHorizontalStack(bool horizontal)
{
    if (horizontal == horizontal_)
        return;
    horizontal_ = horizontal;
    layoutChildren();
}

void AdaptiveStackView::resizeEvent(QResizeEvent*)
{
    layoutChildren();
}

void AdaptiveStackView::layoutChildren()
{
    const QRect card = cardRect(size(), horizontal_);
    content_->setGeometry(card);
    const QPainterPath shape = ui::Shapes::continuousRoundedRect(QRectF(QPointF(0, 0), card.size()), cornerRadius);
    content_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    if (horizontal_)
        tapArea_->setGeometry(card.right() + 1 + padding(), 0, std::max(0, width() - card.right() - 1 - padding()), height());
    else
        tapArea_->setGeometry(0, 0, width(), std::max(0, card.top() - padding()));
}
