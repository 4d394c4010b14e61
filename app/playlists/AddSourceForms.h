#pragma once

#include "app/ui/SubscribePromptView.h"

namespace M3U {
class Manager;
}
namespace ui {
class ViewController;
}

// Presents the form that adds a source of a kind over `from` and returns it (the presentation
// deletes it once dismissed); nothing when something is presented there already.
ui::ViewController* presentSubscribeForm(SubscribePromptView::SheetType type, M3U::Manager& manager, ui::ViewController* from);
