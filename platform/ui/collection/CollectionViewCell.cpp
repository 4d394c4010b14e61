#include "platform/ui/collection/CollectionViewCell.h"

#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>

namespace ui {

QString shortClassName(const QMetaObject& meta)
{
    const QString name = QString::fromLatin1(meta.className());
    const int cut = name.lastIndexOf(QLatin1String("::"));
    return cut < 0 ? name : name.mid(cut + 2);
}

void CollectionViewCell::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void CollectionViewCell::setFocusedItem(bool focused)
{
    if (focused_ == focused)
        return;
    focused_ = focused;
    update();
}

namespace {
void paintCellMarks(QPainter& p, const QRectF& rect, bool selected, bool focused)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Theme::shared().accentColor();
    if (selected) {
        QColor fill = accent;
        fill.setAlphaF(0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(rect, 10, 10);
    }
    if (focused) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(accent, 2));
        p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 10, 10);
    }
}

// The focus ring of a hosting cell, drawn over its content: a cell's own painting lies under its
// children. (A selected tile keeps its own look.)
class CellMarksOverlay : public QWidget {
public:
    explicit CellMarksOverlay(CollectionViewCell* cell) : QWidget(cell), cell_(cell)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintCellMarks(p, QRectF(rect()), false, cell_->isFocusedItem());
    }

private:
    CollectionViewCell* cell_;
};
} // namespace

void CollectionViewCell::paintEvent(QPaintEvent*)
{
    if (!selected_ && !focused_)
        return;
    QPainter p(this);
    paintCellMarks(p, QRectF(rect()), selected_, focused_);
}

void HostingCell::setContent(QWidget* content, QMargins margins)
{
    if (content_ && content_ != content)
        content_->deleteLater();
    content_ = content;
    margins_ = margins;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect().marginsRemoved(margins));
        content->show();
    }
    followMarks();
}

void HostingCell::setFocusedItem(bool focused)
{
    CollectionViewCell::setFocusedItem(focused);
    followMarks();
}

void HostingCell::followMarks()
{
    const bool shown = isFocusedItem();
    if (!marks_ && !shown)
        return;
    if (!marks_)
        marks_ = new CellMarksOverlay(this);
    marks_->setGeometry(rect());
    marks_->setVisible(shown);
    marks_->raise();
    marks_->update();
}

void HostingCell::prepareForReuse()
{
    if (content_)
        content_->deleteLater();
    content_ = nullptr;
}

void HostingCell::resizeEvent(QResizeEvent* event)
{
    CollectionViewCell::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect().marginsRemoved(margins_));
    if (marks_)
        marks_->setGeometry(rect());
}

ProgressCell::ProgressCell(QWidget* parent) : CollectionViewCell(parent), spinner_(new SpinnerView(this)) {}

void ProgressCell::resizeEvent(QResizeEvent* event)
{
    CollectionViewCell::resizeEvent(event);
    const int side = std::min({width(), height(), 28});
    spinner_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

} // namespace ui
