#include "Orvane/video/PlayPauseButton.h"

#include "platform/ui/drawing/Material.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/services/Haptic.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvane {

namespace {
constexpr int symbolSide = 50;
constexpr int shadowDrop = 8;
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
    QColor face = ui::MaterialPainter::color(ui::Material::Thick, false);
    face.setAlphaF(face.alphaF() * 0.7);
    const QRectF box((side - symbolSide) / 2.0, (side - symbolSide - shadowDrop) / 2.0, symbolSide, symbolSide);
    // A soft shadow below, then the face.
    painter.drawPixmap(box.translated(0, shadowDrop).topLeft(),
                       symbol->withTint(QColor(0, 0, 0, 84)).pixmap(symbolSide, devicePixelRatioF()));
    painter.drawPixmap(box.topLeft(), symbol->withTint(face).pixmap(symbolSide, devicePixelRatioF()));
}

void PlayPauseButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void PlayPauseButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        press();
}

} // namespace orvane
