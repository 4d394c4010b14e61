#pragma once

#include "platform/ui/presentation/Transitioning.h"

// The presented screen slides in from half its width to the left, and back out the same way when
// dismissed.
class TransitioningFromLeftToRightDelegate : public ui::TransitioningDelegate {
public:
    static QRect offscreen(const QRect& frame)
    {
        return QRect(qRound(-0.5 * frame.width()), frame.y(), frame.width(), frame.height());
    }
    std::unique_ptr<ui::AnimatedTransitioning> animationControllerForPresented(ui::ViewController* presented,
                                                                              ui::ViewController* presenting,
                                                                              ui::ViewController* source) override;
    std::unique_ptr<ui::AnimatedTransitioning> animationControllerForDismissed(ui::ViewController* dismissed) override;
};
