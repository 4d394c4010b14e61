#pragma once

#include <QByteArray>
#include <QEasingCurve>
#include <QVariant>

#include <functional>

class QObject;
class QAbstractAnimation;

namespace ui {

// Motion of the kit. One switch turns every animation into an immediate jump to its end, which
// keeps tests deterministic and honours a "reduce motion" choice.
class Animation {
public:
    // Spring overshoots a little; CriticalSpring is the player screens' spring (response 0.5 s,
    // damping 1.0), which settles without overshoot and is meant for springSettleMs.
    enum class Curve { EaseInOut, EaseOut, EaseIn, Linear, Spring, CriticalSpring };

    static bool enabled();
    static void setEnabled(bool on);

    static QEasingCurve easing(Curve curve);
    static constexpr int defaultDurationMs = 300;
    static constexpr qreal springResponse = 0.5;
    // By then the critically damped spring is within a thousandth of its end.
    static constexpr int springSettleMs = 750;
    // How far the critically damped spring has come, 0 to 1, after `seconds`.
    static qreal criticalSpring(qreal seconds);

    // Animates one Qt property of target to `end` (or sets it at once when animations are off or
    // the duration is 0), then calls `done`. An earlier animation of the same property is stopped.
    // Returns the running animation, owned by the target, or nullptr when it finished at once.
    static QAbstractAnimation* animate(QObject* target, const QByteArray& property, const QVariant& end,
                                       int durationMs = defaultDurationMs, Curve curve = Curve::EaseInOut,
                                       std::function<void()> done = {});
};

// Turns animations off for a scope (tests), restoring the previous state.
class AnimationsDisabled {
public:
    AnimationsDisabled() : previous_(Animation::enabled()) { Animation::setEnabled(false); }
    ~AnimationsDisabled() { Animation::setEnabled(previous_); }
    AnimationsDisabled(const AnimationsDisabled&) = delete;
    AnimationsDisabled& operator=(const AnimationsDisabled&) = delete;

private:
    bool previous_;
};

} // namespace ui
