#pragma once

#include "platform/ui/theme/Animation.h"

#include <QObject>

#include <functional>

class QGraphicsOpacityEffect;
class QWidget;

namespace ui {

// The opacity of a widget with its children, the one way the kit fades a subtree. An opacity
// effect draws the widget only while it is partly see-through; whole, the widget has no effect
// and paints as itself. Qt's effect begins at 70 % rather than whole, and once it has drawn below
// full opacity it keeps the picture it took then and draws it at the place the widget stood, even
// after the widget moved with its parent; a subtree rendered through a painter draws an effect at
// full opacity at twice its offset. The fade owns the widget's graphics effect.
class Fade : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    // The widget's fade, made whole on first use; it goes with the widget.
    static Fade* of(QWidget* widget);
    // Sets the widget's opacity at once (stopping a fade on its way).
    static void set(QWidget* widget, qreal opacity);
    // Fades the widget from where it stands to `end`, then calls `done` (at once when animations
    // are off or the duration is 0). A widget faded out stays shown; the caller hides it.
    static void to(QWidget* widget, qreal end, int durationMs = Animation::defaultDurationMs,
                   Animation::Curve curve = Animation::Curve::EaseInOut, std::function<void()> done = {});

    qreal opacity() const { return opacity_; }
    void setOpacity(qreal opacity);
    // The effect drawing the fade; none while the widget is whole.
    QGraphicsOpacityEffect* effect() const;

private:
    explicit Fade(QWidget* widget);

    QWidget* widget_;
    qreal opacity_ = 1;
};

} // namespace ui
