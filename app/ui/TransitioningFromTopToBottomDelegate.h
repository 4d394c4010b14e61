#pragma once

#include "platform/ui/presentation/Transitioning.h"

// The presented screen slides down from above onto the presenting screen's frame, and back up
// out of sight when dismissed.
class TransitioningFromTopToBottomDelegate : public ui::TransitioningDelegate {
public:
    static QRect offscreen(const QRect& frame) { return QRect(frame.x(), -frame.height(), frame.width(), frame.height()); }
    std::unique_ptr<ui::AnimatedTransitioning> animationControllerForPresented(ui::ViewController* presented,
                                                                              ui::ViewController* presenting,
                                                                              ui::ViewController* source) override;
    std::unique_ptr<ui::AnimatedTransitioning> animationControllerForDismissed(ui::ViewController* dismissed) override;
};
