#include "platform/ui/controls/Buttons.h"

#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace ui {

PillButton::PillButton(const QString& title, QWidget* parent) : QAbstractButton(parent), spinner_(new SpinnerView(this))
{
    setText(title);
    setFont(Font::preferred(TextStyle::Subheadline));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    spinner_->hide();
    connect(&Theme::shared(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void PillButton::setSymbol(const QString& symbolName)
{
    symbol_ = symbolName;
    updateGeometry();
    update();
}

QColor PillButton::effectiveTint() const { return tint_.value_or(Theme::shared().accentColor()); }

void PillButton::setLoading(bool loading)
{
    if (loading_ == loading)
        return;
    loading_ = loading;
    spinner_->setVisible(loading);
    update();
}

QSize PillButton::sizeHint() const
{
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(text()) + 32;
    if (!symbol_.isEmpty())
        w += fm.height() + (text().isEmpty() ? 0 : 6);
    return QSize(std::max(w, 44), std::max(fm.height() + 16, 32));
}

void PillButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const int side = std::max(12, height() - 12);
    spinner_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

void PillButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (loading_) {
        setDown(false);
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void PillButton::keyPressEvent(QKeyEvent* event)
{
    if (loading_) {
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = effectiveTint();
    const qreal radius = shape_ == Shape::Capsule ? height() / 2.0 : radius_;
    QColor background;
    QColor foreground;
    switch (fill_) {
    case Fill::Filled:
        background = tint;
        foreground = Qt::white;
        break;
    case Fill::Tinted:
        background = tint;
        background.setAlphaF(0.15);
        foreground = tint;
        break;
    case Fill::Plain:
        background = Qt::transparent;
        foreground = tint;
        break;
    }
    if (!isEnabled()) {
        background.setAlphaF(background.alphaF() * 0.4);
        foreground.setAlphaF(0.5);
    }
    if (isDown())
        background = background.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(tint.lighter(130), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    if (loading_) {
        spinner_->setColor(foreground);
        return;
    }
    const QFontMetrics fm(font());
    const int iconSide = fm.height();
    const int textW = fm.horizontalAdvance(text());
    const bool hasIcon = SymbolImage::exists(symbol_);
    const int contentW = textW + (hasIcon ? iconSide + (text().isEmpty() ? 0 : 6) : 0);
    const int left = (width() - contentW) / 2;
    const bool trailing = placement_ == SymbolPlacement::Trailing;
    const int textX = hasIcon && !trailing ? left + iconSide + 6 : left;
    if (hasIcon) {
        const int iconX = trailing ? left + contentW - iconSide : left;
        p.drawPixmap(iconX, (height() - iconSide) / 2,
                     SymbolImage::named(symbol_)->withTint(foreground).pixmap(iconSide, devicePixelRatioF()));
    }
    p.setPen(foreground);
    p.setFont(font());
    p.drawText(QRect(textX, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

Switch::Switch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void Switch::checkStateSet()
{
    QAbstractButton::checkStateSet();
    knob_ = isChecked() ? 1 : 0;
    update();
}

void Switch::nextCheckState()
{
    QAbstractButton::nextCheckState();
    Animation::animate(this, "knobPosition", isChecked() ? 1.0 : 0.0, 200, Animation::Curve::Spring);
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal r = track.height() / 2;
    QColor on = tint_.value_or(QColor(0x34, 0xC7, 0x59));
    QColor off = Theme::shared().palette().fill;
    QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * knob_, off.greenF() + (on.greenF() - off.greenF()) * knob_,
                                   off.blueF() + (on.blueF() - off.blueF()) * knob_, off.alphaF() + (1 - off.alphaF()) * knob_);
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, r, r);
    const qreal d = track.height() - 4;
    const qreal x = track.left() + 2 + (track.width() - d - 4) * knob_;
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QRectF(x, track.top() + 3, d, d));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

QToolButton* makeCloseButton(int symbolSide, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    QColor gray = Theme::shared().palette().systemGray;
    gray.setAlphaF(0.8);
    if (auto image = SymbolImage::named(QStringLiteral("xmark.circle.fill")))
        button->setIcon(image->withTint(gray).icon());
    button->setIconSize(QSize(symbolSide, symbolSide));
    return button;
}

} // namespace ui
