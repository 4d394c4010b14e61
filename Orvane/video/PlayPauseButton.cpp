#include "Orvane/video/PlayPauseButton.h"

#include "Orvane/video/CircleImage.h"

#include "platform/ui/drawing/Material.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/services/Haptic.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvane {

namespace {
constexpr int symbolSide = 40;
} // namespace

PlayPauseButton::PlayPauseButton(ui::Binding<bool> isPaused, QWidget* parent)
    : OSDFadingView(parent), isPaused_(std::move(isPaused))
{
    resize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void PlayPauseButton::press()
{
    ui::Haptic::impact(ui::Haptic::Style::Light);
    isPaused_.set(false);
}

void PlayPauseButton::paintEvent(QPaintEvent*)
{
    auto symbol = ui::SymbolImage::named(QStringLiteral("play.fill"));
    if (!symbol)
        return;
    QPainter painter(this);
    painter.setOpacity(effectiveOpacity());
    // A white symbol on a dark disc: legible over a white picture as over a black one. The
    // triangle sits a little right of centre, where the eye puts its middle.
    const QPixmap face = symbol->withTint(QColor(Qt::white)).pixmap(symbolSide, devicePixelRatioF());
    CircleImage::paint(painter, QRectF(0, 0, side, side), ui::Material::UltraThin, true, QPixmap());
    painter.drawPixmap(QPointF((side - symbolSide) / 2.0 + symbolSide * 0.06, (side - symbolSide) / 2.0), face);
}

void PlayPauseButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void PlayPauseButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        press();
}

} // namespace orvane
