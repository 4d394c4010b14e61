#include "app/vod/ShowOnTop.h"

#include "platform/ui/navigation/NavigationController.h"

bool showOnTop(ui::ViewController* controller)
{
    if (auto* navigation = ui::ViewController::topNavigationController()) {
        navigation->pushViewController(controller, true);
        return true;
    }
    if (auto* top = ui::ViewController::topMost()) {
        top->present(controller, true);
        return true;
    }
    controller->deleteLater();
    return false;
}
