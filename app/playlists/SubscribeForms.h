#pragma once

#include "app/playlists/UserInput.h"

namespace M3U {
class Manager;
}
namespace ui {
class ViewController;
}

// How the list of sources, its empty states and the shell open the forms that add a source.
// Each call makes the form afresh (empty fields, a new colour), in a navigation stack of its own,
// and presents it modally over `presenter`, animated, and returns the presented controller, or
// nothing when `presenter` presents something already. The form closes itself. `manager` is the
// application's playlist manager (shell::AppServices::playlistManager()); it outlives the form.
namespace SubscribeForms {

ui::ViewController* presentNewPlaylist(UserInput::SubscribeType subscribeType, M3U::Manager& manager, ui::ViewController* presenter);
ui::ViewController* presentNewXtream(M3U::Manager& manager, ui::ViewController* presenter);
ui::ViewController* presentNewStalker(M3U::Manager& manager, ui::ViewController* presenter);

} // namespace SubscribeForms
