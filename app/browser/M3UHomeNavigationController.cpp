/*
 * Keeps the last reported fraction apart from whether a home screen is on top, and works the line
 * out again when either changes. A fraction reported while another screen covers the home screen
 * is therefore kept, and shows once didShow finds a home screen again.
 */
#include "app/browser/M3UHomeNavigationController.h"

#include "app/browser/M3UHomeViewController.h"

#include "platform/ui/controls/ProgressViews.h"

M3UHomeNavigationController::M3UHomeNavigationController(ui::ViewController* root, QWidget* parent)
    : ui::NavigationController(root, parent)
{
    setDelegate(this);
    setProgressLineHeight(1);
    homeOnTop_ = qobject_cast<M3UHomeViewController*>(topViewController()) != nullptr;
}

void M3UHomeNavigationController::showIndexingProgress(std::optional<qreal> fraction)
{
    fraction_ = fraction;
    applyProgress();
}

bool M3UHomeNavigationController::showsProgressLine() const
{
    return progressView()->isVisible();
}

void M3UHomeNavigationController::applyProgress()
{
    setProgress(homeOnTop_ ? fraction_ : std::nullopt);
}

void M3UHomeNavigationController::willShow(ui::NavigationController*, ui::ViewController*, bool)
{
    // Cleared whichever screen is coming; didShow judges by the one that arrived.
    homeOnTop_ = false;
    applyProgress();
}

void M3UHomeNavigationController::didShow(ui::NavigationController*, ui::ViewController* controller, bool)
{
    homeOnTop_ = qobject_cast<M3UHomeViewController*>(controller) != nullptr;
    applyProgress();
}
