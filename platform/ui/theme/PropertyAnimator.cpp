#include "platform/ui/theme/PropertyAnimator.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace ui {

PropertyAnimator::PropertyAnimator(int durationMs, Animation::Curve curve, QObject* parent)
    : QObject(parent), durationMs_(durationMs), curve_(curve)
{
}

void PropertyAnimator::addAnimation(QObject* target, const QByteArray& property, const QVariant& end)
{
    changes_.append({target, property, end});
}

void PropertyAnimator::addCompletion(std::function<void(bool)> completion)
{
    if (completion)
        completions_.append(std::move(completion));
}

void PropertyAnimator::startAnimation()
{
    if (running_ || completed_)
        return;
    running_ = true;
    if (!Animation::enabled() || durationMs_ <= 0) {
        for (const Change& change : std::as_const(changes_))
            if (change.target)
                change.target->setProperty(change.property.constData(), change.end);
        complete(true);
        return;
    }
    group_ = new QParallelAnimationGroup(this);
    for (const Change& change : std::as_const(changes_)) {
        if (!change.target)
            continue;
        auto* animation = new QPropertyAnimation(change.target, change.property, group_);
        animation->setDuration(durationMs_);
        animation->setEasingCurve(Animation::easing(curve_));
        animation->setEndValue(change.end);
        group_->addAnimation(animation);
    }
    connect(group_, &QAbstractAnimation::finished, this, [this] { complete(true); });
    group_->start();
}

void PropertyAnimator::stopAnimation()
{
    if (!running_)
        return;
    if (group_)
        group_->stop();
    complete(false);
}

void PropertyAnimator::complete(bool finished)
{
    if (completed_)
        return;
    completed_ = true;
    running_ = false;
    const auto completions = completions_;
    for (const auto& completion : completions)
        completion(finished);
}

} // namespace ui
