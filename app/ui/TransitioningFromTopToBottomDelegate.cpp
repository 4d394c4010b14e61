/*
 * Creates the slide animations for presenting and dismissing a screen, with offscreen supplying
 * the hidden frame for both.
 */
#include "app/ui/TransitioningFromTopToBottomDelegate.h"

#include "app/ui/SlideTransition.h"

std::unique_ptr<ui::AnimatedTransitioning>
TransitioningFromTopToBottomDelegate::animationControllerForPresented(ui::ViewController*, ui::ViewController*, ui::ViewController*)
{
    // A 400 by 800 frame gives an offscreen y of -800, just above the top edge.
    return std::make_unique<SlideTransition>(SlideTransition::Direction::Present, &offscreen);
}

std::unique_ptr<ui::AnimatedTransitioning> TransitioningFromTopToBottomDelegate::animationControllerForDismissed(ui::ViewController*)
{
    return std::make_unique<SlideTransition>(SlideTransition::Direction::Dismiss, &offscreen);
}
