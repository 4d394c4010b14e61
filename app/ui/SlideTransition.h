#pragma once

#include "platform/ui/presentation/Transitioning.h"
#include "platform/ui/theme/PropertyAnimator.h"

#include <QPointer>

#include <functional>

// A presentation or dismissal that slides the screen between its frame and an off-screen frame
// made from that frame, in 0.35 s, ease-in-out. One animator per transition, made on first demand.
// Without a from-controller or a view to move, it ends at once, unanimated.
class SlideTransition : public ui::AnimatedTransitioning {
public:
    enum class Direction { Present, Dismiss };
    using OffscreenFrame = std::function<QRect(const QRect& frame)>;

    SlideTransition(Direction direction, OffscreenFrame offscreen) : direction_(direction), offscreen_(std::move(offscreen)) {}

    static constexpr int durationMs = 350;
    int transitionDurationMs(const ui::TransitionContext&) const override { return durationMs; }
    void animateTransition(ui::TransitionContext& context) override;
    ui::PropertyAnimator* interruptibleAnimator(ui::TransitionContext& context) override;
    void animationEnded(bool completed) override;

private:
    Direction direction_;
    OffscreenFrame offscreen_;
    QPointer<ui::PropertyAnimator> animator_;
};
