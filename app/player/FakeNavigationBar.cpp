#include "app/player/FakeNavigationBar.h"

#include "platform/ui/drawing/Material.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

int FakeNavigationBar::barHeight(Size size)
{
    switch (size) {
    case Size::small: return 44;
    case Size::medium: return 54;
    case Size::large: return 64;
    }
    return 44;
}

FakeNavigationBar::FakeNavigationBar(Size size, QWidget* parent) : QWidget(parent), size_(size), row_(new QHBoxLayout(this))
{
    setFixedHeight(barHeight(size));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row_->setContentsMargins(sideMargin, 0, sideMargin, 0);
    row_->setSpacing(spacing);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, &FakeNavigationBar::retint);
}

QColor FakeNavigationBar::tint()
{
    QColor color = ui::Theme::shared().accentColor();
    color.setAlphaF(0.8);
    return color;
}

QWidget* FakeNavigationBar::addItem(ui::BarButtonItem* item)
{
    item->setParent(this);
    items_ << item;
    item->setTintColor(tint());
    QWidget* widget = item->makeWidget(this);
    if (widget)
        row_->addWidget(widget);
    return widget;
}

void FakeNavigationBar::addWidget(QWidget* widget, int stretch)
{
    row_->addWidget(widget, stretch);
}

void FakeNavigationBar::addStretch()
{
    row_->addStretch(1);
}

void FakeNavigationBar::retint()
{
    for (ui::BarButtonItem* item : items_)
        item->setTintColor(tint());
}

void FakeNavigationBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPainterPath shape;
    shape.addRect(QRectF(rect()));
    ui::MaterialPainter::paint(p, shape, ui::Material::UltraThin);
    // The hairline of shadow: black at a third, along one edge only, six tenths of a pixel thick,
    // so its one row of pixels takes six tenths of that. Filled, not stroked: the bar repaints
    // on every step of a list sliding under it.
    const QColor hairline(0, 0, 0, 84 * 6 / 10);
    p.fillRect(0, shadowEdge_ == Qt::TopEdge ? 0 : height() - 1, width(), 1, hairline);
}
