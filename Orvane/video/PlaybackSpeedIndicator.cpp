/*
 * Paints a badge with a row of arrows, one brighter than the others, followed by a text for the
 * speed. A timer calls step, which moves the bright arrow on and asks for a repaint. showEvent and
 * hideEvent start and stop that timer, so a hidden badge causes no wake-ups. sizeHint and
 * paintEvent rely on the same constants and badgeFont, and have to change together.
 */
#include "Orvane/video/PlaybackSpeedIndicator.h"

#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvane {

namespace {
constexpr int arrowSide = 12;
constexpr int arrows = 3;
constexpr int spacing = 8;
constexpr int horizontalPadding = 15;
constexpr int verticalPadding = 8;
constexpr int cornerRadius = 10;

QFont badgeFont() { return ui::Font::preferred(ui::TextStyle::Subheadline); }
} // namespace

PlaybackSpeedIndicator::PlaybackSpeedIndicator(int speed, QWidget* parent) : OSDFadingView(parent), speed_(speed)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(stepMs);
    connect(&timer_, &QTimer::timeout, this, &PlaybackSpeedIndicator::step);
    // speed_ is set by now, which sizeHint needs to measure the text.
    resize(sizeHint());
}

QString PlaybackSpeedIndicator::text(int speed)
{
    return speed == 2 ? tr("Fast forward") : QString::number(speed) + QStringLiteral("×");
}

QSize PlaybackSpeedIndicator::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    // 30 of padding, 36 of arrows and 8 of spacing make 74 plus the text. The height follows the
    // font, but never falls below an arrow.
    return QSize(2 * horizontalPadding + arrows * arrowSide + spacing + metrics.horizontalAdvance(text(speed_)),
                 2 * verticalPadding + std::max(metrics.height(), arrowSide));
}

void PlaybackSpeedIndicator::step()
{
    // Runs 0, 1, 2 and back to 0, a full round in 900 ms. Hiding does not reset it, so the walk
    // resumes where it stopped.
    index_ = (index_ + 1) % arrows;
    update();
}

void PlaybackSpeedIndicator::showEvent(QShowEvent* event)
{
    timer_.start();
    OSDFadingView::showEvent(event);
}

void PlaybackSpeedIndicator::hideEvent(QHideEvent* event)
{
    timer_.stop();
    OSDFadingView::hideEvent(event);
}

void PlaybackSpeedIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(effectiveOpacity());
    painter.fillPath(ui::Shapes::continuousRoundedRect(rect(), cornerRadius), QColor(0, 0, 0, 153));
    qreal x = horizontalPadding;
    // Without the symbol x stays at 15, so the text starts at 23 instead of 59 while the badge
    // keeps its width.
    if (auto arrow = ui::SymbolImage::named(QStringLiteral("play.fill"))) {
        for (int k = 0; k < arrows; ++k) {
            QColor tint(Qt::white);
            tint.setAlphaF(k == index_ ? 0.8 : 0.4);
            painter.drawPixmap(QPointF(x, (height() - arrowSide) / 2.0), arrow->withTint(tint).pixmap(arrowSide, devicePixelRatioF()));
            x += arrowSide;
        }
    }
    x += spacing;
    painter.setPen(Qt::white);
    painter.setFont(badgeFont());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text(speed_));
}

} // namespace orvane
