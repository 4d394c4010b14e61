#pragma once

#include "platform/ui/menu/MenuView.h"

#include <QApplication>
#include <QWidget>

namespace testsupport {

// The menu on screen, or none: a menu opens as a window of its own.
inline ui::MenuView* shownMenu()
{
    ui::MenuView* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<ui::MenuView*>(top); menu && menu->isVisible())
            shown = menu;
    return shown;
}

} // namespace testsupport
