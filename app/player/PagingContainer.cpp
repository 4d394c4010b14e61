#include "app/player/PagingContainer.h"

#include "platform/ui/theme/Animation.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

PagingContainer::PagingContainer(QWidget* parent) : QScrollArea(parent), column_(new QWidget), layout_(new QVBoxLayout(column_))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    viewport()->setPalette(black);
    viewport()->setAutoFillBackground(true);
    column_->setPalette(black);
    column_->setAutoFillBackground(true);
    setWidget(column_);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        scrollToPage(nearestPage(verticalScrollBar()->value(), viewport()->height(), int(pages_.size())));
    });
}

int PagingContainer::nearestPage(int offset, int pageHeight, int pageCount)
{
    if (pageCount <= 0 || pageHeight <= 0)
        return 0;
    const int page = (offset + pageHeight / 2) / pageHeight;
    return std::clamp(page, 0, pageCount - 1);
}

void PagingContainer::setPages(const QList<QWidget*>& pages)
{
    for (QWidget* old : pages_)
        if (!pages.contains(old))
            old->deleteLater();
    pages_ = pages;
    for (QWidget* page : pages_) {
        page->setParent(column_);
        layout_->addWidget(page);
    }
    target_ = 0;
    sizePages();
}

int PagingContainer::currentPage() const
{
    return nearestPage(verticalScrollBar()->value(), viewport()->height(), int(pages_.size()));
}

void PagingContainer::scrollToPage(int page, bool animated)
{
    if (pages_.isEmpty())
        return;
    target_ = std::clamp(page, 0, int(pages_.size()) - 1);
    const int offset = target_ * viewport()->height();
    if (animated)
        ui::Animation::animate(verticalScrollBar(), "value", offset, ui::Animation::defaultDurationMs, ui::Animation::Curve::EaseOut);
    else
        verticalScrollBar()->setValue(offset);
}

void PagingContainer::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    setVerticalScrollBarPolicy(enabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void PagingContainer::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    sizePages();
}

void PagingContainer::sizePages()
{
    const QSize page = viewport()->size();
    for (QWidget* widget : pages_)
        widget->setFixedSize(page);
    column_->resize(page.width(), page.height() * int(pages_.size()));
    verticalScrollBar()->setValue(target_ * page.height());
}

void PagingContainer::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!scrollEnabled_ || event->angleDelta().y() == 0)
        return;
    scrollToPage(target_ + (event->angleDelta().y() < 0 ? 1 : -1));
}

void PagingContainer::keyPressEvent(QKeyEvent* event)
{
    if (scrollEnabled_ && (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp)) {
        scrollToPage(target_ + (event->key() == Qt::Key_PageDown ? 1 : -1));
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}
