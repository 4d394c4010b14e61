#pragma once

namespace ui {
class ViewController;
}

// Shows a screen the way the catalogue opens its films and series: pushed, animated, on the
// navigation controller of the top-most controller, else presented from the top-most controller.
// With neither, the screen is deleted unseen. True when it was shown.
bool showOnTop(ui::ViewController* controller);
