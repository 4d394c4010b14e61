#pragma once

#include "app/ui/SubscribePromptView.h"

namespace ui {
class ViewController;
}

// Presents the form that adds a source of a kind over `from`, as a sheet, and returns it (the
// presentation deletes it once dismissed); nothing when something is presented there already.
ui::ViewController* presentSubscribeForm(SubscribePromptView::SheetType type, ui::ViewController* from);
