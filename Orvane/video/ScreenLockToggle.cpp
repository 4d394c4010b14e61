/*
 * Draws a round button with an open or closed lock and flips the bound flag when clicked. A left
 * release inside the widget leads to toggle, which writes the flag, acts on the orientation when
 * locking and asks for a repaint. The lock state lives in the binding alone, and symbolName reads
 * it at each paint.
 */
#include "Orvane/video/ScreenLockToggle.h"

#include "Orvane/video/CircleImage.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/services/OrientationLock.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvane {

ScreenLockToggle::ScreenLockToggle(ui::Binding<bool> isLocked, QWidget* parent)
    : OSDFadingView(parent), isLocked_(std::move(isLocked))
{
    resize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QString ScreenLockToggle::symbolName() const
{
    return isLocked_.get() ? QStringLiteral("lock") : QStringLiteral("lock.open");
}

void ScreenLockToggle::toggle()
{
    // Read once, so the flag written and the branch below rest on the same value.
    const bool locked = !isLocked_.get();
    isLocked_.set(locked);
    if (locked)
        ui::OrientationLock::set(ui::OrientationLock::LandscapeRight);
    ui::Haptic::impact(ui::Haptic::Style::Light);
    update();
}

void ScreenLockToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(effectiveOpacity());
    QPixmap label;
    if (auto symbol = ui::SymbolImage::system(symbolName(), QColor(Qt::white), {}, 18, ui::SymbolImage::Weight::Semibold))
        label = symbol->pixmap(18, devicePixelRatioF());
    // size is the class's constant 40 here; it hides QWidget::size().
    CircleImage::paint(painter, QRectF(0, 0, size, size), ui::Material::UltraThin, true, label);
}

void ScreenLockToggle::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ScreenLockToggle::mouseReleaseEvent(QMouseEvent* event)
{
    // Moving off the button before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

} // namespace orvane
