/*
 * Copies a URL on click and cross-fades its glyph from a document to a check mark and back. copy
 * sets copied_, which blocks further clicks until a timer clears it, and setCopied animates
 * checkOpacity, whose setter repaints.
 */
#include "app/ui/URLCopyButton.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/services/Pasteboard.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int glyph = 16;
constexpr int padding = 10;
} // namespace

URLCopyButton::URLCopyButton(QUrl url, QWidget* parent) : QAbstractButton(parent), url_(std::move(url))
{
    setAccessibleName(tr("Copy"));
    setToolTip(tr("Copy"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, &URLCopyButton::copy);
    // The ink is read from the theme while painting, so a repaint is enough to follow a change.
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, qOverload<>(&QWidget::update));
}

QSize URLCopyButton::sizeHint() const
{
    // A 16-point glyph with 10 on each side makes 36 by 36.
    return QSize(glyph + 2 * padding, glyph + 2 * padding);
}

void URLCopyButton::copy()
{
    if (copied_)
        return;
    ui::Pasteboard::copy(url_);
    setCopied(true);
    // The reset is not cancelled when the button goes off screen; it dies with the button.
    QTimer::singleShot(confirmationMs, this, [this] { setCopied(false); });
}

void URLCopyButton::setCopied(bool copied)
{
    copied_ = copied;
    // The animation addresses the property by name, so the string must match the Q_PROPERTY
    // declaration.
    ui::Animation::animate(this, "checkOpacity", copied ? 1.0 : 0.0);
    emit copiedChanged(copied);
}

void URLCopyButton::setCheckOpacity(qreal opacity)
{
    checkOpacity_ = opacity;
    update();
}

void URLCopyButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128, 51));
    p.drawEllipse(QRectF(rect()));
    QColor ink = ui::Theme::shared().palette().label;
    ink.setAlphaF(0.6);
    const QPointF origin((width() - glyph) / 2.0, (height() - glyph) / 2.0);
    const auto draw = [&](const QString& name, qreal opacity) {
        if (opacity <= 0)
            return;
        if (auto symbol = ui::SymbolImage::system(name, ink, {}, glyph, ui::SymbolImage::Weight::Bold)) {
            p.setOpacity(opacity);
            p.drawPixmap(origin, symbol->pixmap(glyph, devicePixelRatioF()));
        }
    };
    // The two opacities add up to 1: at 0.25 the check mark is drawn at 0.25 and the document at
    // 0.75. A glyph at 0 is skipped.
    draw(QStringLiteral("checkmark"), checkOpacity_);
    draw(QStringLiteral("document.on.document"), 1 - checkOpacity_);
}
