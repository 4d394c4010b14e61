#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace orvane {

class MPVPlayer;

// The player view's gestures. A long press (holding the left button, or the right button) plays
// seekable media at double speed until it is released.
class GesturesCoordinator : public QObject {
    Q_OBJECT
public:
    enum class ScrollDirection { horizontal, vertical };
    enum class GestureState { began, changed, ended, cancelled, failed };

    GesturesCoordinator(MPVPlayer* player, QWidget* view, QObject* parent = nullptr);

    ScrollDirection scrollDirection = ScrollDirection::horizontal;
    void longPress(GestureState state);
    // The widget whose presses it watches (the on-screen display's picture, once there is one).
    void setView(QWidget* view);

signals:
    // A press became a long press: its release is no click.
    void longPressRecognized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<MPVPlayer> player_;
    QPointer<QWidget> view_;
    QTimer holdTimer_;
    bool pressing_ = false;
};

} // namespace orvane
