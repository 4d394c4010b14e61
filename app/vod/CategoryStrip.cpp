#include "app/vod/CategoryStrip.h"

#include "app/vod/CatalogueGridLayout.h"
#include "app/vod/CategoryCardButton.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

CategoryStrip::CategoryStrip(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    setCards({});
}

void CategoryStrip::setCards(const QList<CategoryCardButton*>& cards)
{
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    // The cards keep room for their shadows; the gaps and insets come out at 12 and 5 all the same.
    const int margin = CategoryCardButton::shadowMargin;
    layout->setContentsMargins(int(CatalogueGridLayout::spacing) - margin, 5 - margin, int(CatalogueGridLayout::spacing) - margin,
                               5 - margin);
    layout->setSpacing(int(CatalogueGridLayout::spacing) - 2 * margin);
    for (CategoryCardButton* card : cards)
        layout->addWidget(card, 0, Qt::AlignVCenter);
    layout->addStretch();
    setWidget(row); // deletes the previous row and its cards
    cards_ = cards;
}

void CategoryStrip::wheelEvent(QWheelEvent* event)
{
    // Sideways motion (a touchpad, a tilted wheel) moves the strip; an upright wheel moves the page.
    const QPoint delta = event->angleDelta();
    if (delta.x() == 0 || std::abs(delta.x()) < std::abs(delta.y())) {
        event->ignore();
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - delta.x());
    event->accept();
}
