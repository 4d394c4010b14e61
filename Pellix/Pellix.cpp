/*
 * Paints a pill-shaped track with a proportional fill and turns drags and arrow keys into changes
 * of one stored fraction between 0 and 1. A drag runs from beginTracking through continueTracking
 * to endTracking, while a key press makes a whole edit at once. Both move the fill through moveTo,
 * which adds the haptics at the ends; setValue writes the fraction without them. The value is
 * computed from the fraction and the range whenever it is asked for. enlarge sets the target
 * height before it calls updateColors, which chooses the colours by it.
 */
#include "Pellix/Pellix.h"

#include "Pellix/ImpactSliderFeedbackGenerator.h"

#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pellix {

namespace {
constexpr int growMs = 250;
constexpr int relaxMs = 500;

// NaN has to be caught first, because std::clamp would hand it straight back. The caller says what
// it becomes: 1.0 in setValue, 0.0 for drags and keys.
double clampedFraction(double fraction, double nanValue)
{
    if (std::isnan(fraction))
        return nanValue;
    return std::clamp(fraction, 0.0, 1.0);
}
} // namespace

Pellix::Pellix(QWidget* parent)
    : QWidget(parent), feedbackGenerator(std::make_shared<ImpactSliderFeedbackGenerator>())
{
    const ui::Palette& palette = ui::Theme::shared().palette();
    defaultTrackColor_ = palette.secondaryFill;
    defaultProgressColor_ = palette.fill;
    trackColor_ = defaultTrackColor_;
    progressColor_ = defaultProgressColor_;
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The height stays at the hinted 24, so the track can grow from 7 to 12 inside it without
    // disturbing the layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Pellix::setDefaultTrackColor(const QColor& color)
{
    defaultTrackColor_ = color;
    updateColors();
}

void Pellix::setDefaultProgressColor(const QColor& color)
{
    defaultProgressColor_ = color;
    updateColors();
}

void Pellix::setEnlargedTrackColor(std::optional<QColor> color)
{
    enlargedTrackColor_ = std::move(color);
    updateColors();
}

void Pellix::setEnlargedProgressColor(std::optional<QColor> color)
{
    enlargedProgressColor_ = std::move(color);
    updateColors();
}

// While enlarged, a colour that has no enlarged form keeps the one it has.
void Pellix::updateColors()
{
    // The target height decides, not the animated one, so the colours switch as soon as growing or
    // shrinking starts.
    if (targetTrackHeight_ != restingTrackHeight) {
        if (enlargedTrackColor_)
            trackColor_ = *enlargedTrackColor_;
        if (enlargedProgressColor_)
            progressColor_ = *enlargedProgressColor_;
    } else {
        trackColor_ = defaultTrackColor_;
        progressColor_ = defaultProgressColor_;
    }
    update();
}

// The fraction stays as it is, so value() reads differently at once and nothing is signalled: at
// 0.5, going from 0..1 to 0..200 turns 0.5 into 100.
void Pellix::setValueRange(float lower, float upper) { valueRange_ = {lower, upper}; }

float Pellix::value() const
{
    const auto [lower, upper] = valueRange_;
    return lower + (upper - lower) * float(fraction_);
}

void Pellix::setValue(float value)
{
    if (tracking_)
        return;
    const auto [lower, upper] = valueRange_;
    // std::clamp needs the smaller bound first, and the range may run downwards. The fraction
    // keeps the range's own direction: 7.5 in 10..0 gives -2.5 / -10 = 0.25.
    const float clamped = std::clamp(value, std::min(lower, upper), std::max(lower, upper));
    // 0 / 0 when both ends are equal: the fill is full.
    setFraction(clampedFraction(double(clamped - lower) / double(upper - lower), 1.0));
}

void Pellix::setFraction(double fraction)
{
    const int before = fillPixels(fraction_);
    fraction_ = fraction;
    // The engine moves the position ten times a second; most moves change no pixel.
    if (fillPixels(fraction_) != before)
        update();
}

// The fill's length in device pixels. With width 200 and ratio 1.5, both 0.5 and 0.501 round to
// 150, so setFraction skips the repaint.
int Pellix::fillPixels(double fraction) const { return int(std::lround(fraction * width() * devicePixelRatioF())); }

void Pellix::setTrackHeight(qreal height)
{
    trackHeight_ = height;
    update();
}

// Centred vertically: in a widget 24 high the resting track spans 8.5 to 15.5 and the enlarged one
// 6 to 18.
QRectF Pellix::trackRect() const { return QRectF(0, (height() - trackHeight_) / 2, width(), trackHeight_); }

QRectF Pellix::progressRect() const
{
    const QRectF track = trackRect();
    const qreal fill = track.width() * fraction_;
    const qreal x = layoutDirection() == Qt::RightToLeft ? track.right() - fill : track.left();
    return QRectF(x, track.top(), fill, track.height());
}

void Pellix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    QPainterPath shape;
    shape.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(shape, trackColor_);
    // The fill is a plain rectangle; the clip rounds it where it meets the ends of the pill.
    painter.setClipPath(shape);
    painter.fillRect(progressRect(), progressColor_);
}

void Pellix::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || tracking_) {
        event->ignore();
        return;
    }
    event->accept();
    beginTracking(event->position().x());
}

void Pellix::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_) {
        event->ignore();
        return;
    }
    continueTracking(event->position().x());
}

void Pellix::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !tracking_) {
        event->ignore();
        return;
    }
    endTracking();
}

void Pellix::beginTracking(qreal x)
{
    // Called before tracking_ is set, so a setValue made by the listener here still takes effect.
    if (onEditingChanged)
        onEditingChanged(true, value());
    tracking_ = true;
    changedWhileTracking_ = false;
    lastX_ = x;
    enlarge(true);
    if (feedbackGenerator)
        feedbackGenerator->prepare();
}

// Adds the travel since the last event to the fill's length: on a track 200 wide at 0.5, moving 10
// forward gives (100 + 10) / 200 = 0.55. Travel beyond an end is dropped by the clamp, so the fill
// turns back as soon as the pointer does.
void Pellix::continueTracking(qreal x)
{
    qreal travel = x - lastX_;
    lastX_ = x;
    if (layoutDirection() == Qt::RightToLeft)
        travel = -travel;
    const qreal width = trackRect().width();
    moveTo(clampedFraction((fraction_ * width + travel) / width, 0.0));
    // Any move counts, even one that leaves the fill pinned at an end. A press without a move
    // sends no valueChanged.
    changedWhileTracking_ = true;
    if (isContinuous)
        emit valueChanged(value());
}

void Pellix::endTracking()
{
    tracking_ = false;
    enlarge(false);
    if (changedWhileTracking_) {
        changedWhileTracking_ = false;
        // Sent in both modes, so a continuous drag repeats its last value here. It comes before
        // the closing onEditingChanged, so a bound value is already written when that runs.
        emit valueChanged(value());
    }
    if (onEditingChanged)
        onEditingChanged(false, value());
}

bool Pellix::moveTo(double fraction)
{
    if (fraction == fraction_)
        return false;
    // The clamp returns the bounds themselves, so an exact comparison is enough to recognise an
    // end.
    if (feedbackGenerator && fraction == 0.0)
        feedbackGenerator->minimumReached();
    else if (feedbackGenerator && fraction == 1.0)
        feedbackGenerator->maximumReached();
    setFraction(fraction);
    return true;
}

void Pellix::enlarge(bool enlarged)
{
    targetTrackHeight_ = enlarged ? enlargedTrackHeight : restingTrackHeight;
    updateColors();
    ui::Animation::animate(this, "trackHeight", targetTrackHeight_, enlarged ? growMs : relaxMs,
                           ui::Animation::Curve::CriticalSpring);
}

// Each press is one whole edit, so a listener that seeks on release seeks once per press.
void Pellix::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (tracking_ || (key != Qt::Key_Left && key != Qt::Key_Right)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Right moves towards the end in a left-to-right layout, Left in a right-to-left one.
    const bool towardsEnd = (key == Qt::Key_Right) != (layoutDirection() == Qt::RightToLeft);
    if (onEditingChanged)
        onEditingChanged(true, value());
    // One press moves 0.5 to 0.51. At an end moveTo returns false and no valueChanged is sent,
    // though both editing calls still are.
    if (moveTo(clampedFraction(fraction_ + (towardsEnd ? keyStep : -keyStep), 0.0)))
        emit valueChanged(value());
    if (onEditingChanged)
        onEditingChanged(false, value());
}

// A drag cut short (the slider hidden under the pointer) ends like a release.
void Pellix::hideEvent(QHideEvent* event)
{
    if (tracking_)
        endTracking();
    QWidget::hideEvent(event);
}

void Pellix::changeEvent(QEvent* event)
{
    // progressRect anchors the fill by the layout direction, so a switch has to repaint it.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace pellix
