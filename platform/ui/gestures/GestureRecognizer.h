#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <functional>

class QMouseEvent;
class QWidget;

namespace ui {

// Touch gestures with their desktop equivalents, read from the mouse: attached to a widget as an
// event filter, calling their action as their state changes.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer(QWidget* view, Action action);
    ~GestureRecognizer() override;

    QWidget* view() const { return view_; }
    State state() const { return state_; }
    QPointF location() const { return location_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void removeFromView(); // detaches; the recogniser is deleted later

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual bool press(QMouseEvent* event) { Q_UNUSED(event); return false; }
    virtual bool move(QMouseEvent* event) { Q_UNUSED(event); return false; }
    virtual bool release(QMouseEvent* event) { Q_UNUSED(event); return false; }
    void setState(State state);
    void setLocation(QPointF location) { location_ = location; }

private:
    QPointer<QWidget> view_;
    Action action_;
    State state_ = State::Possible;
    QPointF location_;
    bool enabled_ = true;
};

// A click (or several within the double-click interval). A single tap that must wait for a double
// tap to fail fires only once the interval has passed without a second click.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    TapGestureRecognizer(QWidget* view, Action action, int taps = 1, Qt::MouseButton button = Qt::LeftButton);
    int numberOfTapsRequired() const { return taps_; }
    void requireToFail(TapGestureRecognizer* other) { waitFor_ = other; }

protected:
    bool press(QMouseEvent* event) override;
    bool release(QMouseEvent* event) override;

private:
    int taps_;
    Qt::MouseButton button_;
    int count_ = 0;
    QElapsedTimer sinceLast_;
    QTimer pending_;
    QPointer<TapGestureRecognizer> waitFor_;
    quint64 recognitions_ = 0;
    quint64 waitedRecognitions_ = 0;
};

// Press and hold without moving.
class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 500;
    LongPressGestureRecognizer(QWidget* view, Action action, int durationMs = defaultDurationMs);

protected:
    bool press(QMouseEvent* event) override;
    bool move(QMouseEvent* event) override;
    bool release(QMouseEvent* event) override;

private:
    QTimer timer_;
    QPointF start_;
};

// A drag: translation from the press and velocity in pixels per second.
class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    static constexpr qreal startDistance = 8;
    PanGestureRecognizer(QWidget* view, Action action);
    QPointF translation() const { return current_ - start_; }
    QPointF velocity() const { return velocity_; }

protected:
    bool press(QMouseEvent* event) override;
    bool move(QMouseEvent* event) override;
    bool release(QMouseEvent* event) override;
    // Called once when the drag has gone far enough to begin; false cancels it.
    virtual bool shouldBegin() { return true; }

private:
    bool tracking_ = false;
    QPointF start_, current_, velocity_;
    QElapsedTimer clock_;
    qint64 lastMs_ = 0;
};

// Pinch as the desktop does it: Ctrl+wheel; each notch scales by 10 %.
class PinchGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    PinchGestureRecognizer(QWidget* view, Action action);
    qreal scale() const { return scale_; } // since the gesture began
    void reset() { scale_ = 1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qreal scale_ = 1;
};

enum class PanDirection { Vertical, Horizontal };

// A pan locked to one axis: when it begins faster across its axis than along it, it is cancelled
// (equal speeds go on); once begun, the direction no longer matters.
class PanDirectionGestureRecognizer : public PanGestureRecognizer {
    Q_OBJECT
public:
    PanDirectionGestureRecognizer(PanDirection direction, QWidget* view, Action action);
    PanDirection direction() const { return direction_; }
    static bool cancels(PanDirection direction, QPointF velocity);

protected:
    bool shouldBegin() override { return !cancels(direction_, velocity()); }

private:
    PanDirection direction_;
};

// A quick drag mostly along one direction.
class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum class Direction { Left, Right, Up, Down };
    static constexpr qreal minimumDistance = 50;
    static constexpr int maximumDurationMs = 500;
    SwipeGestureRecognizer(QWidget* view, Action action, Direction direction);

protected:
    bool press(QMouseEvent* event) override;
    bool release(QMouseEvent* event) override;

private:
    Direction direction_;
    QPointF start_;
    QElapsedTimer clock_;
    bool tracking_ = false;
};

} // namespace ui
