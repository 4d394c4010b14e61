/*
 * Puts a green check badge and the rating text side by side, and hides the whole widget when the
 * rating is empty.
 */
#include "app/ui/AgeView.h"

#include "platform/ui/images/SymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>

AgeView::AgeView(const QString& age, QWidget* parent) : QWidget(parent), label_(new QLabel(age, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* badge = new QLabel(this);
    // Without an image for this name the badge stays empty and the text still shows.
    if (auto symbol = ui::SymbolImage::named(QStringLiteral("circle.checkmark")))
        badge->setPixmap(symbol->withTint(QColor(0x34, 0xC7, 0x59)).pixmap(16, devicePixelRatioF()));
    layout->addWidget(badge);
    label_->setTextFormat(Qt::PlainText);
    QPalette p = label_->palette();
    // Alpha 204 of 255 makes the text 80% opaque white.
    p.setColor(QPalette::WindowText, QColor(255, 255, 255, 204));
    label_->setPalette(p);
    layout->addWidget(label_);
    setVisible(!age.isEmpty());
}
