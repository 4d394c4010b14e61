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

void CollectionViewCell::paintEvent(QPaintEvent*)
{
    if (!selected_ && !focused_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor accent = Theme::shared().accentColor();
    if (selected_) {
        QColor fill = accent;
        fill.setAlphaF(0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    if (focused_) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(accent, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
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
        content->lower(); // the selection and focus marks stay on top of it
    }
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
}

ProgressCell::ProgressCell(QWidget* parent) : CollectionViewCell(parent), spinner_(new SpinnerView(this)) {}

void ProgressCell::resizeEvent(QResizeEvent* event)
{
    CollectionViewCell::resizeEvent(event);
    const int side = std::min({width(), height(), 28});
    spinner_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

} // namespace ui
