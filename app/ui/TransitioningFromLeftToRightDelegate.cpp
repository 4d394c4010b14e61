/*
 * Creates the slide animations for presenting and dismissing a screen, with offscreen supplying
 * the hidden frame for both.
 */
#include "app/ui/TransitioningFromLeftToRightDelegate.h"

#include "app/ui/SlideTransition.h"

std::unique_ptr<ui::AnimatedTransitioning>
TransitioningFromLeftToRightDelegate::animationControllerForPresented(ui::ViewController*, ui::ViewController*, ui::ViewController*)
{
    // A 400 by 800 frame at the origin gives an offscreen x of -200.
    return std::make_unique<SlideTransition>(SlideTransition::Direction::Present, &offscreen);
}

std::unique_ptr<ui::AnimatedTransitioning> TransitioningFromLeftToRightDelegate::animationControllerForDismissed(ui::ViewController*)
{
    return std::make_unique<SlideTransition>(SlideTransition::Direction::Dismiss, &offscreen);
}
