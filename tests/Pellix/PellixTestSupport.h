#pragma once

#include "Pellix/Pellix.h"
#include "Pellix/SliderFeedbackGenerator.h"

#include "platform/ui/services/Haptic.h"

#include <QList>
#include <QMouseEvent>
#include <QPointF>
#include <QTest>
#include <QWidget>

#include <memory>
#include <utility>

namespace pellixtest {

struct CountingFeedback : pellix::SliderFeedbackGenerator {
    void prepare() override { ++prepared; }
    void minimumReached() override { ++minimum; }
    void maximumReached() override { ++maximum; }
    int prepared = 0, minimum = 0, maximum = 0;
};

// Records the intensities of the impacts the kit was asked for while it lives.
struct RecordingHaptics : ui::Haptic::Engine {
    RecordingHaptics() { ui::Haptic::setEngine(this); }
    ~RecordingHaptics() override { ui::Haptic::setEngine(nullptr); }
    void impact(ui::Haptic::Style) override { intensities << 1.0; }
    void impactAtIntensity(ui::Haptic::Style, qreal intensity) override { intensities << intensity; }
    QList<qreal> intensities;
};

// A pointer drag as the window system delivers it: press, moves with the left button held,
// release where the last move went.
inline void drag(QWidget* widget, QPointF press, const QList<QPointF>& moves)
{
    auto send = [widget](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    QPointF at = press;
    for (QPointF move : moves) {
        at = move;
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

} // namespace pellixtest
