#include "platform/ui/gestures/GestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QStyleHints>
#include <QWidget>

#include <cmath>

namespace ui {

GestureRecognizer::GestureRecognizer(QWidget* view, Action action) : QObject(view), view_(view), action_(std::move(action))
{
    if (view)
        view->installEventFilter(this);
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::removeFromView()
{
    if (view_)
        view_->removeEventFilter(this);
    view_ = nullptr;
    deleteLater();
}

void GestureRecognizer::setState(State state)
{
    state_ = state;
    if (state != State::Possible && state != State::Failed && action_)
        action_(*this);
    if (state == State::Ended || state == State::Cancelled || state == State::Failed)
        state_ = State::Possible;
}

bool GestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_ || !enabled_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return press(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return release(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

TapGestureRecognizer::TapGestureRecognizer(QWidget* view, Action action, int taps, Qt::MouseButton button)
    : GestureRecognizer(view, std::move(action)), taps_(std::max(1, taps)), button_(button)
{
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, [this] {
        // Fires only when the gesture it waited for did not happen meanwhile.
        if (!waitFor_ || waitFor_->recognitions_ == waitedRecognitions_)
            setState(State::Ended);
    });
}

bool TapGestureRecognizer::press(QMouseEvent* event)
{
    if (event->button() != button_)
        return false;
    const int interval = QApplication::styleHints()->mouseDoubleClickInterval();
    if (count_ > 0 && sinceLast_.isValid() && sinceLast_.elapsed() > interval)
        count_ = 0;
    setLocation(event->position());
    return false;
}

bool TapGestureRecognizer::release(QMouseEvent* event)
{
    if (event->button() != button_ || !view() || !view()->rect().contains(event->position().toPoint()))
        return false;
    ++count_;
    sinceLast_.start();
    if (count_ < taps_)
        return false;
    count_ = 0;
    if (waitFor_) {
        if (!pending_.isActive()) {
            waitedRecognitions_ = waitFor_->recognitions_;
            pending_.start(QApplication::styleHints()->mouseDoubleClickInterval());
        }
        return false;
    }
    ++recognitions_;
    setState(State::Ended);
    return false;
}

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget* view, Action action, int durationMs)
    : GestureRecognizer(view, std::move(action))
{
    timer_.setSingleShot(true);
    timer_.setInterval(durationMs);
    connect(&timer_, &QTimer::timeout, this, [this] { setState(State::Began); });
}

bool LongPressGestureRecognizer::press(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    start_ = event->position();
    setLocation(start_);
    timer_.start();
    return false;
}

bool LongPressGestureRecognizer::move(QMouseEvent* event)
{
    if (timer_.isActive() && (event->position() - start_).manhattanLength() > 10)
        timer_.stop();
    return false;
}

bool LongPressGestureRecognizer::release(QMouseEvent*)
{
    timer_.stop();
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
        return true; // the release ends the hold; it is not a click as well
    }
    return false;
}

PanGestureRecognizer::PanGestureRecognizer(QWidget* view, Action action) : GestureRecognizer(view, std::move(action)) {}

bool PanGestureRecognizer::press(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    tracking_ = true;
    start_ = current_ = event->position();
    velocity_ = {};
    clock_.start();
    lastMs_ = 0;
    setLocation(start_);
    return false;
}

bool PanGestureRecognizer::move(QMouseEvent* event)
{
    if (!tracking_)
        return false;
    const qint64 now = clock_.elapsed();
    const qreal dt = std::max<qint64>(1, now - lastMs_) / 1000.0;
    velocity_ = (event->position() - current_) / dt;
    current_ = event->position();
    lastMs_ = now;
    setLocation(current_);
    if (state() == State::Possible) {
        if (std::hypot(translation().x(), translation().y()) < startDistance)
            return false;
        if (!shouldBegin()) {
            tracking_ = false;
            setState(State::Cancelled);
            return false;
        }
        setState(State::Began);
        return true;
    }
    setState(State::Changed);
    return true;
}

bool PanGestureRecognizer::release(QMouseEvent* event)
{
    if (!tracking_)
        return false;
    tracking_ = false;
    if (state() == State::Began || state() == State::Changed) {
        setLocation(event->position());
        setState(State::Ended);
        return true;
    }
    return false;
}

PinchGestureRecognizer::PinchGestureRecognizer(QWidget* view, Action action) : GestureRecognizer(view, std::move(action)) {}

bool PinchGestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && isEnabled() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const qreal notches = wheel->angleDelta().y() / 120.0;
            if (notches != 0) {
                scale_ *= std::pow(1.1, notches);
                setLocation(wheel->position());
                setState(state() == State::Possible ? State::Began : State::Changed);
                return true;
            }
        }
    }
    return GestureRecognizer::eventFilter(watched, event);
}

PanDirectionGestureRecognizer::PanDirectionGestureRecognizer(PanDirection direction, QWidget* view, Action action)
    : PanGestureRecognizer(view, std::move(action)), direction_(direction)
{
}

bool PanDirectionGestureRecognizer::cancels(PanDirection direction, QPointF velocity)
{
    const qreal vx = std::abs(velocity.x());
    const qreal vy = std::abs(velocity.y());
    return direction == PanDirection::Vertical ? vx > vy : vy > vx;
}

SwipeGestureRecognizer::SwipeGestureRecognizer(QWidget* view, Action action, Direction direction)
    : GestureRecognizer(view, std::move(action)), direction_(direction)
{
}

bool SwipeGestureRecognizer::press(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    tracking_ = true;
    start_ = event->position();
    clock_.start();
    return false;
}

bool SwipeGestureRecognizer::release(QMouseEvent* event)
{
    if (!tracking_)
        return false;
    tracking_ = false;
    const QPointF d = event->position() - start_;
    if (clock_.elapsed() > maximumDurationMs)
        return false;
    bool matches = false;
    switch (direction_) {
    case Direction::Left: matches = -d.x() >= minimumDistance && std::abs(d.y()) < -d.x() / 2; break;
    case Direction::Right: matches = d.x() >= minimumDistance && std::abs(d.y()) < d.x() / 2; break;
    case Direction::Up: matches = -d.y() >= minimumDistance && std::abs(d.x()) < -d.y() / 2; break;
    case Direction::Down: matches = d.y() >= minimumDistance && std::abs(d.x()) < d.y() / 2; break;
    }
    if (matches) {
        setLocation(event->position());
        setState(State::Ended);
    }
    return false;
}

} // namespace ui
