#include "app/ui/SlideTransition.h"

#include "platform/ui/core/ViewController.h"

#include <QWidget>

ui::PropertyAnimator* SlideTransition::interruptibleAnimator(ui::TransitionContext& context)
{
    if (animator_)
        return animator_;
    ui::ViewController* from = context.fromViewController();
    QWidget* view = direction_ == Direction::Present ? context.toView() : context.fromView();
    if (!from || !view)
        return nullptr;
    const QRect frame = context.initialFrame(from);
    auto* animator = new ui::PropertyAnimator(durationMs, ui::Animation::Curve::EaseInOut, context.containerView());
    if (direction_ == Direction::Present) {
        view->setGeometry(offscreen_(frame));
        view->raise();
        animator->addAnimation(view, "geometry", frame);
    } else {
        animator->addAnimation(view, "geometry", offscreen_(frame));
    }
    // Reported as completed wherever the animation ended.
    animator->addCompletion([&context](bool) { context.completeTransition(true); });
    animator_ = animator;
    return animator;
}

void SlideTransition::animateTransition(ui::TransitionContext& context)
{
    if (ui::PropertyAnimator* animator = interruptibleAnimator(context))
        animator->startAnimation();
    else
        context.completeTransition(true);
}

void SlideTransition::animationEnded(bool)
{
    if (animator_)
        animator_->deleteLater();
    animator_ = nullptr;
}
