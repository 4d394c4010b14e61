#include "platform/ui/theme/Animation.h"

#include <QPointer>
#include <QPropertyAnimation>

#include <atomic>
#include <cmath>

namespace ui {

namespace {
std::atomic<bool> animationsOn{true};

// A critically damped spring settling within the animation's duration, with a slight overshoot,
// close to the platform's default spring.
qreal spring(qreal t)
{
    const qreal damping = 0.75;
    const qreal omega = 2 * M_PI * 1.6;
    const qreal decay = std::exp(-damping * omega * t);
    const qreal wd = omega * std::sqrt(1 - damping * damping);
    const qreal value = 1 - decay * (std::cos(wd * t) + (damping * omega / wd) * std::sin(wd * t));
    return t >= 1 ? 1.0 : value;
}

// The critically damped spring over springSettleMs, brought to end exactly at 1.
qreal criticalSpringProgress(qreal t)
{
    if (t >= 1)
        return 1.0;
    return Animation::criticalSpring(t * Animation::springSettleMs / 1000.0) /
           Animation::criticalSpring(Animation::springSettleMs / 1000.0);
}

const char* runningProperty(const QByteArray& property)
{
    static thread_local QByteArray name;
    name = "_ui_anim_" + property;
    return name.constData();
}
} // namespace

qreal Animation::criticalSpring(qreal seconds)
{
    if (seconds <= 0)
        return 0;
    const qreal omega = 2 * M_PI / springResponse;
    return 1 - (1 + omega * seconds) * std::exp(-omega * seconds);
}

bool Animation::enabled() { return animationsOn.load(); }
void Animation::setEnabled(bool on) { animationsOn.store(on); }

QEasingCurve Animation::easing(Curve curve)
{
    switch (curve) {
    case Curve::EaseInOut: return QEasingCurve(QEasingCurve::InOutCubic);
    case Curve::EaseOut: return QEasingCurve(QEasingCurve::OutCubic);
    case Curve::EaseIn: return QEasingCurve(QEasingCurve::InCubic);
    case Curve::Linear: return QEasingCurve(QEasingCurve::Linear);
    case Curve::Spring: {
        QEasingCurve c;
        c.setCustomType(&spring);
        return c;
    }
    case Curve::CriticalSpring: {
        QEasingCurve c;
        c.setCustomType(&criticalSpringProgress);
        return c;
    }
    }
    return QEasingCurve();
}

QAbstractAnimation* Animation::animate(QObject* target, const QByteArray& property, const QVariant& end, int durationMs,
                                       Curve curve, std::function<void()> done)
{
    if (!target)
        return nullptr;
    const char* key = runningProperty(property);
    if (auto previous = target->property(key).value<QPointer<QAbstractAnimation>>())
        previous->stop();
    if (!enabled() || durationMs <= 0) {
        target->setProperty(property.constData(), end);
        if (done)
            done();
        return nullptr;
    }
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(durationMs);
    animation->setEasingCurve(easing(curve));
    animation->setEndValue(end);
    QObject::connect(animation, &QAbstractAnimation::finished, target, [done = std::move(done)] {
        if (done)
            done();
    });
    target->setProperty(key, QVariant::fromValue(QPointer<QAbstractAnimation>(animation)));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace ui
