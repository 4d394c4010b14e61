#pragma once

#include "Orvane/player/MOV.h"

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// The one step by which the film and series screens start playback: the film player for a list
// of films, shown from `presenting` (pushed when it is a navigation controller, else presented).
// Tests put an opener of their own in its place to see what is handed over.
namespace FilmPlayerHandOver {

using Opener = std::function<void(std::unique_ptr<orvane::MOVPlaylistInfo> playlist, ui::ViewController* presenting)>;

// Where a film player goes: the top-most navigation controller, else the top-most controller.
ui::ViewController* presentingController();
// Opens the player for the list from `presenting`; nothing when there is no controller to show it from.
void open(std::unique_ptr<orvane::MOVPlaylistInfo> playlist, ui::ViewController* presenting);
// Replaces the opener; an empty one restores the film player.
void setOpener(Opener opener);

} // namespace FilmPlayerHandOver
