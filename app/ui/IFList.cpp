#include "app/ui/IFList.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

IFList::IFList(QWidget* header, const QList<QWidget*>& content, QWidget* parent)
    : QScrollArea(parent), headerRow_(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout(headerRow_);
    row->setContentsMargins(0, 20, 0, 20);
    row->addStretch();
    if (header)
        row->addWidget(header);
    row->addStretch();
    column->addWidget(headerRow_);
    for (QWidget* widget : content)
        column->addWidget(widget);
    column->addStretch();
    setWidget(page);
    viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
}
