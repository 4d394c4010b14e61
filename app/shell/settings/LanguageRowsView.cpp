#include "app/shell/settings/LanguageRowsView.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace shell {

namespace {
constexpr int leadingInset = 16;
constexpr int checkmarkSize = 17;
} // namespace

LanguageRowsView::LanguageRowsView(std::vector<QString> names, QWidget* parent) : QWidget(parent), names_(std::move(names))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(ui::Font::preferred(ui::TextStyle::Body));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Languages"));
}

QSize LanguageRowsView::sizeHint() const
{
    return QSize(200, rowCount() * rowHeight);
}

std::optional<int> LanguageRowsView::rowNamed(const QString& name) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (names_[size_t(row)] == name)
            return row;
    return std::nullopt;
}

void LanguageRowsView::setCheckedRow(std::optional<int> row)
{
    if (checked_ == row)
        return;
    if (checked_)
        update(rowRect(*checked_));
    checked_ = row;
    if (checked_)
        update(rowRect(*checked_));
}

void LanguageRowsView::setCurrentRow(int row)
{
    if (rowCount() == 0)
        return;
    row = std::clamp(row, 0, rowCount() - 1);
    if (current_)
        update(rowRect(*current_));
    current_ = row;
    update(rowRect(row));
    // Inside the page's scrolling form: the ring stays in view.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            const QPoint centre = mapTo(scroll->widget(), rowRect(row).center());
            scroll->ensureVisible(centre.x(), centre.y(), 0, rowHeight);
            break;
        }
}

void LanguageRowsView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui::Palette& colours = ui::Theme::shared().palette();
    const int first = std::max(0, event->rect().top() / rowHeight);
    const int last = std::min(rowCount() - 1, event->rect().bottom() / rowHeight);
    const QPixmap mark = checked_ && *checked_ >= first && *checked_ <= last
                             ? ui::SymbolImage::named(QStringLiteral("checkmark"))->withTint(colours.label).pixmap(checkmarkSize)
                             : QPixmap();
    const int trailing = width() - leadingInset;
    for (int row = first; row <= last; ++row) {
        const QRect r = rowRect(row);
        int textRight = trailing;
        if (checked_ == row) {
            const QSize size = mark.deviceIndependentSize().toSize();
            p.drawPixmap(trailing - size.width(), r.center().y() - size.height() / 2 + 1, mark);
            textRight -= size.width() + 8;
        }
        p.setPen(colours.label);
        const QRect text(leadingInset, r.top(), textRight - leadingInset, r.height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(name(row), Qt::ElideRight, text.width()));
        if (row < rowCount() - 1) {
            p.setPen(QPen(colours.separator, 1));
            p.drawLine(QPointF(leadingInset, r.bottom() + 0.5), QPointF(width(), r.bottom() + 0.5));
        }
        if (current_ == row && hasFocus()) {
            p.setPen(QPen(ui::Theme::shared().accentColor(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), 8, 8);
        }
    }
}

void LanguageRowsView::mouseReleaseEvent(QMouseEvent* event)
{
    const int row = int(event->position().y()) / rowHeight;
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || row >= rowCount()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (onChoose)
        onChoose(row);
}

void LanguageRowsView::keyPressEvent(QKeyEvent* event)
{
    const int page = std::max(1, (parentWidget() ? window()->height() : height()) / rowHeight - 1);
    const int at = current_.value_or(checked_.value_or(0));
    switch (event->key()) {
    case Qt::Key_Down: setCurrentRow(current_ ? at + 1 : at); break;
    case Qt::Key_Up: setCurrentRow(current_ ? at - 1 : at); break;
    case Qt::Key_PageDown: setCurrentRow(at + page); break;
    case Qt::Key_PageUp: setCurrentRow(at - page); break;
    case Qt::Key_Home: setCurrentRow(0); break;
    case Qt::Key_End: setCurrentRow(rowCount() - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current_ && onChoose)
            onChoose(*current_);
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void LanguageRowsView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (current_)
        update(rowRect(*current_));
}

void LanguageRowsView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (current_)
        update(rowRect(*current_));
}

} // namespace shell
