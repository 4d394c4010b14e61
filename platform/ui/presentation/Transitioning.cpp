#include "platform/ui/presentation/Transitioning.h"

#include "platform/ui/core/ViewController.h"

namespace ui {

TransitionContext::TransitionContext(Parts parts)
    : container_(parts.containerView), from_(parts.fromViewController), to_(parts.toViewController),
      fromView_(parts.fromView), toView_(parts.toView), fromInitial_(parts.fromInitialFrame), toFinal_(parts.toFinalFrame),
      complete_(std::move(parts.complete))
{
}

QRect TransitionContext::initialFrame(const ViewController* controller) const
{
    if (controller && controller == from_)
        return fromInitial_;
    return {};
}

QRect TransitionContext::finalFrame(const ViewController* controller) const
{
    if (controller && controller == to_)
        return toFinal_;
    return {};
}

void TransitionContext::completeTransition(bool completed)
{
    if (completed_)
        return;
    completed_ = true;
    if (complete_)
        complete_(completed);
}

} // namespace ui
