/*
 * Paints a round symbol button from pixmaps shared through QPixmapCache. A press, a release or a
 * new symbol only asks for a repaint; painting then fetches the face for the current state, which
 * is drawn when the cache does not hold it. A click runs the action given at construction, if
 * there is one.
 */
#include "app/ui/CardActionButton.h"

#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/images/SymbolImage.h"

#include <QPainter>
#include <QPixmapCache>

CardActionButton::CardActionButton(const QString& label, const QString& systemImage, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), symbol_(systemImage)
{
    setAccessibleName(label);
    setToolTip(label);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void CardActionButton::setSystemImage(const QString& systemImage)
{
    if (symbol_ == systemImage)
        return;
    symbol_ = systemImage;
    update();
}

// Every tile of a long list carries one of these buttons with one of a few faces: each face is
// drawn once (shadow, circle, symbol) and then only copied.
QPixmap CardActionButton::face() const
{
    const qreal ratio = devicePixelRatioF();
    // Whatever changes the drawing has to be part of this key, or a button would be given a face
    // drawn for another state.
    const QString key = QStringLiteral("CardActionButton/%1/%2/%3/%4x%5").arg(symbol_).arg(isDown()).arg(ratio).arg(width()).arg(height());
    QPixmap made;
    if (QPixmapCache::find(key, &made))
        return made;
    // The pixmap is sized in device pixels and drawn in points: at ratio 2 a 34-point button gets
    // 68 by 68 pixels.
    made = QPixmap(size() * ratio);
    made.setDevicePixelRatio(ratio);
    made.fill(Qt::transparent);
    {
        QPainter p(&made);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(currentOpacity());
        const qreal s = currentScale();
        // Scaling around the centre needs the origin moved there and back. At scale 0.95 the left
        // edge goes from 0 to 17 - 17 * 0.95 = 0.85, and the right edge moves in by as much.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(s, s);
        p.translate(-width() / 2.0, -height() / 2.0);
        // The inset leaves a 28-point circle and 3 points around it for the shadow, which would
        // otherwise be cut off at the pixmap's edge.
        const QRectF circle = QRectF(rect()).adjusted(3, 3, -3, -3);
        ui::ShadowPainter::paint(p, circle, circle.width() / 2, {QColor(128, 128, 128, 26), 2, QPointF(0, 0), std::nullopt});
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 51));
        p.drawEllipse(circle);
        if (auto symbol = ui::SymbolImage::named(symbol_)) {
            const int glyph = 16;
            p.drawPixmap(QPointF((width() - glyph) / 2.0, (height() - glyph) / 2.0),
                         symbol->withTint(QColor(255, 255, 255, 204)).pixmap(glyph, ratio));
        }
    }
    QPixmapCache::insert(key, made);
    return made;
}

void CardActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, face());
}
