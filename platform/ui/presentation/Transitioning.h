#pragma once

#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui {

class PropertyAnimator;

// What a custom presentation or dismissal works with: the layer the views move in, the two
// controllers, where they start and end, and the call that ends the transition.
class TransitionContext {
public:
    struct Parts {
        QWidget* containerView = nullptr;
        ViewController* fromViewController = nullptr;
        ViewController* toViewController = nullptr;
        QWidget* fromView = nullptr;
        QWidget* toView = nullptr;
        QRect fromInitialFrame;
        QRect toFinalFrame;
        std::function<void(bool completed)> complete;
    };

    explicit TransitionContext(Parts parts);

    QWidget* containerView() const { return container_; }
    ViewController* fromViewController() const { return from_; }
    ViewController* toViewController() const { return to_; }
    // The view that comes on screen (presenting) or goes (dismissing); null when there is none.
    QWidget* toView() const { return toView_; }
    QWidget* fromView() const { return fromView_; }
    // Where a controller of the transition stands before it; an empty rectangle for any other.
    QRect initialFrame(const ViewController* controller) const;
    QRect finalFrame(const ViewController* controller) const;
    // Ends the transition; later calls do nothing.
    void completeTransition(bool completed);
    bool isCompleted() const { return completed_; }

private:
    QPointer<QWidget> container_;
    QPointer<ViewController> from_;
    QPointer<ViewController> to_;
    QPointer<QWidget> fromView_;
    QPointer<QWidget> toView_;
    QRect fromInitial_;
    QRect toFinal_;
    std::function<void(bool)> complete_;
    bool completed_ = false;
};

// Moves the views of one presentation or dismissal. Lives for that one transition.
class AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    virtual int transitionDurationMs(const TransitionContext& context) const = 0;
    // Runs the transition; it must call context.completeTransition once it is over.
    virtual void animateTransition(TransitionContext& context) = 0;
    // The animator that runs (or would run) the transition, unstarted; null when there is none.
    virtual PropertyAnimator* interruptibleAnimator(TransitionContext& context)
    {
        (void)context;
        return nullptr;
    }
    virtual void animationEnded(bool completed) { (void)completed; }
};

// Given to a controller before it is presented, chooses how it comes and goes. Null answers
// keep the kit's own slide.
class TransitioningDelegate {
public:
    virtual ~TransitioningDelegate() = default;
    virtual std::unique_ptr<AnimatedTransitioning> animationControllerForPresented(ViewController* presented,
                                                                                  ViewController* presenting,
                                                                                  ViewController* source)
    {
        (void)presented, (void)presenting, (void)source;
        return nullptr;
    }
    virtual std::unique_ptr<AnimatedTransitioning> animationControllerForDismissed(ViewController* dismissed)
    {
        (void)dismissed;
        return nullptr;
    }
};

} // namespace ui
