/*
 * Paints a push button entirely by itself. The size hint adds the style's padding around the text
 * and painting takes the same padding off again, so both must read it from one place. Colours are
 * looked up while painting, which is why a theme or colour change needs no more than a repaint.
 */
#include "app/ui/CapsuleButton.h"

#include "app/ui/ButtonStyles.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>

CapsuleButton::CapsuleButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFont(ui::Font::preferred(ui::TextStyle::Callout));
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, qOverload<>(&QWidget::update));
}

void CapsuleButton::setTextColor(std::optional<QColor> color)
{
    textColor_ = std::move(color);
    update();
}

QSize CapsuleButton::sizeHint() const
{
    const QMargins pad = CapsuleButtonStyle::padding();
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    // A text of 60 by 16 with padding 10 and 4 asks for 80 by 24.
    return QSize(text.width() + pad.left() + pad.right(), text.height() + pad.top() + pad.bottom());
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(CapsuleButtonStyle::opacity(isDown()));
    CapsuleButtonStyle::paintBackground(p, QRectF(rect()));
    p.setPen(textColor_.value_or(ui::Theme::shared().palette().label));
    p.setFont(font());
    const QRect inner = rect().marginsRemoved(CapsuleButtonStyle::padding());
    // A button narrower than its hint ends its text in an ellipsis.
    p.drawText(inner, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, inner.width()));
}
