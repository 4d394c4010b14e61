#include "platform/ui/services/OrientationLock.h"

#include "platform/ui/core/Window.h"

namespace ui {

namespace {
constexpr auto lockedFullScreen = "ui_orientation_fullscreen";
} // namespace

OrientationLock& OrientationLock::shared()
{
    static OrientationLock* lock = new OrientationLock; // for the life of the process
    return *lock;
}

void OrientationLock::setSupportedOrientations(int mask)
{
    mask_ = mask;
    requestGeometryUpdate(mask);
    emit rotationAttempted();
}

void OrientationLock::requestGeometryUpdate(int mask)
{
    for (Window* window : Window::windows()) {
        if (!window->isVisible())
            continue;
        emit geometryUpdateRequested(window, mask);
        if (isLandscapeOnly(mask)) {
            if (!window->isFullScreen()) {
                window->setProperty(lockedFullScreen, true);
                window->showFullScreen();
            }
        } else if (window->property(lockedFullScreen).toBool()) {
            // Only a window we made full screen goes back; one the user made so stays.
            window->setProperty(lockedFullScreen, false);
            window->showNormal();
        }
    }
}

} // namespace ui
