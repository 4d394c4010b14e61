/*
 * Switches between a round button and an open slider, and counts down to closing again. The
 * owner's isActive_ flag decides the form: open and tick write it, and refresh brings the size,
 * the slider's visibility and the timer into line with it. The slider shares the progress binding
 * and reports drags through callbacks that reset timeRemaining_, which tick then uses up.
 */
#include "Orvane/video/ProgressBar.h"

#include "Orvane/video/CircleImage.h"
#include "Orvane/video/VerticalSlider.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/services/Haptic.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvane {

namespace {
constexpr int labelSide = 18;
constexpr double openAfterTap = 2.0;
constexpr double openWhileDragging = 100;
constexpr double openAfterDrag = 0.5;
} // namespace

// progress is copied into progress_ before it is moved into the slider. This rests on the members'
// declaration order, where progress_ precedes slider_.
ProgressBar::ProgressBar(ui::Binding<double> progress, ui::Binding<bool> isActive, QColor color, QWidget* parent)
    : OSDFadingView(parent), progress_(progress), isActive_(std::move(isActive)), color_(std::move(color)),
      slider_(new VerticalSlider(std::move(progress), this))
{
    // Reaches the pure virtual symbolName through label, so it must not run before the derived
    // class is built; here it is only stored.
    slider_->icon = [this](double value) { return label(color_, value); };
    slider_->onChanged = [this] { timeRemaining_ = openWhileDragging; };
    slider_->onEnded = [this] { timeRemaining_ = openAfterDrag; };
    timer_.setInterval(tickMs);
    connect(&timer_, &QTimer::timeout, this, &ProgressBar::tick);
    setCursor(Qt::PointingHandCursor);
    slider_->setCursor(Qt::SizeVerCursor);
    slider_->hide();
    resize(sizeHint());
}

QSize ProgressBar::sizeHint() const { return QSize(buttonSide, isActive_.get() ? sliderHeight : buttonSide); }

// Once closed the panel needs no ticks, so the timer runs only while it is open.
void ProgressBar::tick()
{
    // From 2.0, four ticks of 0.5 s reach 0 and the fifth closes the panel; from 0.5 after a drag,
    // one tick reaches 0 and the next closes it.
    if (timeRemaining_ > 0)
        timeRemaining_ -= tickMs / 1000.0;
    else if (isActive_.get())
        isActive_.set(false);
}

void ProgressBar::open()
{
    // Sets the flag and the countdown; the size, the slider and the timer change in refresh, which
    // is not called from here.
    isActive_.set(true);
    timeRemaining_ = openAfterTap;
    ui::Haptic::impact(ui::Haptic::Style::Light);
}

void ProgressBar::refresh()
{
    const bool active = isActive_.get();
    // Starting a running timer would begin its interval anew, so frequent refreshes could put off
    // the ticks and keep the panel open.
    if (active && !timer_.isActive())
        timer_.start();
    else if (!active)
        timer_.stop();
    slider_->setVisible(active);
    if (size() != sizeHint()) {
        resize(sizeHint());
        // Sent after the resize, so a listener already finds the new size, and not sent when the
        // size stays the same.
        emit formChanged();
    }
    slider_->update();
    update();
}

QPixmap ProgressBar::label(const QColor& color, double progress) const
{
    auto symbol = ui::SymbolImage::system(symbolName(progress), color, {}, labelSide, ui::SymbolImage::Weight::Semibold);
    return symbol ? symbol->pixmap(labelSide, devicePixelRatioF()) : QPixmap();
}

void ProgressBar::resizeEvent(QResizeEvent*) { slider_->setGeometry(rect()); }

void ProgressBar::paintEvent(QPaintEvent*)
{
    if (isActive_.get())
        return; // the slider draws itself
    QPainter painter(this);
    painter.setOpacity(effectiveOpacity());
    CircleImage::paint(painter, QRectF(0, 0, buttonSide, buttonSide), ui::Material::UltraThin, true,
                       label(QColor(Qt::white), progress_.get()));
}

// QWidget's own handler ignores the press, which would pass it to the parent and leave the button
// without the release it opens on.
void ProgressBar::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ProgressBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !isActive_.get() && rect().contains(event->position().toPoint()))
        open();
}

} // namespace orvane
