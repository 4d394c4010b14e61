/*
 * Draws a scrolling grid whose body content comes from the paintRow callback, with the hour row,
 * header column and corner painted at fixed edges. The two scroll bars hold the only scroll
 * position: wheel, keys, drag and scrollTo() set their values, and painting reads them back
 * through offset(). setRange(), setRowCount() and resizing all go through updateRanges(), which
 * recomputes how far the bars can travel. All painting is in viewport coordinates, where the body
 * starts at (rowHeaderWidth, cellHeight).
 */
#include "app/guidescreens/TimeGridView.h"

#include "app/guidescreens/GuideDateTexts.h"

#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {
void drawCellBorder(QPainter& painter, const QRectF& cell)
{
    painter.setPen(QPen(TimeGridView::borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on pixels inside the cell, so the line stays
    // sharp and within its bounds.
    painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
}
} // namespace

TimeGridView::TimeGridView(Metrics metrics, QWidget* parent) : QAbstractScrollArea(parent), metrics_(metrics)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // With the default 300 wide cells an arrow key moves 50 pixels, ten minutes; vertically it
    // moves one row.
    horizontalScrollBar()->setSingleStep(int(metrics_.cellWidth / 6));
    verticalScrollBar()->setSingleStep(int(metrics_.cellHeight));
}

QColor TimeGridView::borderColor()
{
    return QColor(0, 0, 0, int(255 * 0.2));
}

int TimeGridView::hourCount(const EPG::DateRange& range)
{
    const qint64 seconds = range.lower.secsTo(range.upper);
    // Adding 3599 rounds up: 5400 seconds give 8999 / 3600 = 2 columns, and exactly 3600 give 1.
    // An empty or reversed range has none.
    return seconds <= 0 ? 0 : int((seconds + 3599) / 3600);
}

void TimeGridView::setRange(const EPG::DateRange& range)
{
    range_ = range;
    columns_ = hourCount(range);
    updateRanges();
}

void TimeGridView::setRowCount(int rows)
{
    rows_ = rows;
    updateRanges();
}

QSizeF TimeGridView::bodySize() const
{
    // What is left of the viewport beside the frozen parts, held at zero when the view is smaller
    // than they are.
    return QSizeF(std::max<qreal>(0, viewport()->width() - metrics_.rowHeaderWidth),
                  std::max<qreal>(0, viewport()->height() - metrics_.cellHeight));
}

QPointF TimeGridView::offset() const
{
    return QPointF(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void TimeGridView::scrollTo(QPointF contentOrigin)
{
    // Takes the same negative coordinates that offset() returns. The bars clamp to their current
    // range, so the range, row count and size must be in place first; before that the position
    // stays at 0.
    horizontalScrollBar()->setValue(int(-contentOrigin.x()));
    verticalScrollBar()->setValue(int(-contentOrigin.y()));
}

void TimeGridView::updateRanges()
{
    const QSize body = bodySize().toSize();
    const int contentWidth = int(std::ceil(columns_ * metrics_.cellWidth));
    const int contentHeight = int(std::ceil(rows_ * metrics_.cellHeight));
    horizontalScrollBar()->setPageStep(body.width());
    verticalScrollBar()->setPageStep(body.height());
    // For 24 columns of 300 and a body 800 wide, the bar runs from 0 to 7200 - 800 = 6400. Content
    // that fits gives a range of 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - body.width()));
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - body.height()));
    viewport()->update();
    update();
}

void TimeGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRanges();
}

void TimeGridView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(viewport());
    const QPointF origin = offset();
    const QSizeF body = bodySize();
    const QRectF bodyRect(QPointF(metrics_.rowHeaderWidth, metrics_.cellHeight), body);
    // Only rows that can touch the body are visited. Scrolled down 120 with rows of 50 and a body
    // of 300, first is floor(120 / 50) = 2 and last is floor(420 / 50) = 8, limited to the rows
    // there are.
    const int first = std::max(0, int(std::floor(-origin.y() / metrics_.cellHeight)));
    const int last = std::min(rows_ - 1, int(std::floor((body.height() - origin.y()) / metrics_.cellHeight)));
    // Called before any row is painted and again on each repaint that has rows, so the handler
    // runs inside painting and should stay quick.
    if (rowsShown && first <= last)
        rowsShown(first, last);
    painter.save();
    // Rows at the edges are partly scrolled out; the clip keeps them off the frozen parts.
    painter.setClipRect(bodyRect);
    for (int row = first; row <= last; ++row) {
        if (paintRow)
            paintRow(painter, row, bodyRect.topLeft() + QPointF(origin.x(), origin.y() + row * metrics_.cellHeight), body);
    }
    painter.restore();

    // The frozen hour row, header column and corner over the body's edges.
    const ui::Palette& palette = ui::Theme::shared().palette();
    const QFont caption = ui::Font::preferred(ui::TextStyle::Caption1);
    painter.setFont(caption);
    painter.save();
    painter.setClipRect(QRectF(metrics_.rowHeaderWidth, 0, body.width(), metrics_.cellHeight));
    const int firstColumn = std::max(0, int(std::floor(-origin.x() / metrics_.cellWidth)));
    const int lastColumn = std::min(columns_ - 1, int(std::floor((body.width() - origin.x()) / metrics_.cellWidth)));
    for (int column = firstColumn; range_ && column <= lastColumn; ++column) {
        // Hour cells use only the horizontal offset and header cells below only the vertical one,
        // which is what keeps each strip frozen in the other direction.
        const QRectF cell(metrics_.rowHeaderWidth + origin.x() + column * metrics_.cellWidth, 0, metrics_.cellWidth, metrics_.cellHeight);
        painter.setPen(palette.secondaryLabel);
        // Labels step by whole hours from the lower bound, so a range starting at 10:30 is
        // labelled 10:30, 11:30 and so on.
        painter.drawText(cell, Qt::AlignCenter, GuideDateTexts::time(range_->lower.addSecs(qint64(column) * 3600)));
        drawCellBorder(painter, cell);
    }
    painter.restore();
    painter.save();
    painter.setClipRect(QRectF(0, metrics_.cellHeight, metrics_.rowHeaderWidth, body.height()));
    for (int row = first; row <= last; ++row) {
        const QRectF cell(0, metrics_.cellHeight + origin.y() + row * metrics_.cellHeight, metrics_.rowHeaderWidth, metrics_.cellHeight);
        painter.setPen(palette.secondaryLabel);
        if (rowHeader)
            painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                             QFontMetricsF(caption).elidedText(rowHeader(row), Qt::ElideRight, cell.width() - 8));
        drawCellBorder(painter, cell);
    }
    painter.restore();
    const QRectF corner(0, 0, metrics_.rowHeaderWidth, metrics_.cellHeight);
    painter.setPen(palette.secondaryLabel);
    if (range_)
        painter.drawText(corner, Qt::AlignCenter, GuideDateTexts::numericDate(range_->lower));
    drawCellBorder(painter, corner);
}

void TimeGridView::wheelEvent(QWheelEvent* event)
{
    // Touchpads may report pixels, which are used as they are; otherwise a usual wheel notch of
    // 120 scrolls 60 pixels.
    QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 2 : event->pixelDelta();
    if (event->modifiers() & Qt::ShiftModifier)
        delta = QPoint(delta.y(), delta.x());
    // A positive delta moves the content right or down, so it lowers the bar's value.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
    event->accept();
}

void TimeGridView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); break;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); break;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); break;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); break;
    case Qt::Key_PageUp: v->setValue(v->value() - v->pageStep()); break;
    case Qt::Key_PageDown: v->setValue(v->value() + v->pageStep()); break;
    case Qt::Key_Home: h->setValue(0); break;
    case Qt::Key_End: h->setValue(h->maximum()); break;
    // Keys not handled here go to the base class, and the return leaves the event's acceptance to
    // it.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void TimeGridView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The press point and both bar values are kept together as the fixed reference for the
        // whole drag.
        dragFrom_ = event->position().toPoint();
        dragStartValues_ = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TimeGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragFrom_) {
        // Measured from the press and not from the last move, so rounding does not build up. From
        // a start value of 200, dragging 30 pixels left gives 230.
        const QPoint moved = event->position().toPoint() - *dragFrom_;
        horizontalScrollBar()->setValue(dragStartValues_.x() - moved.x());
        verticalScrollBar()->setValue(dragStartValues_.y() - moved.y());
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TimeGridView::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of any button ends the drag.
    dragFrom_.reset();
    viewport()->unsetCursor();
    QAbstractScrollArea::mouseReleaseEvent(event);
}
