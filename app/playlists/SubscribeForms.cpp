/*
 * Each entry point builds its own form and passes it to one local helper, which wraps it in a
 * navigation stack and presents that stack. The caller gets the navigation controller back, not
 * the form inside it.
 */
#include "app/playlists/SubscribeForms.h"

#include "app/playlists/NewPlaylistView.h"
#include "app/playlists/NewStalkerView.h"
#include "app/playlists/NewXtreamView.h"
#include "platform/ui/navigation/NavigationController.h"

namespace SubscribeForms {

namespace {
ui::ViewController* present(NewSourceForm* form, ui::ViewController* presenter)
{
    ui::NavigationController* navigation = NewSourceForm::inNavigationStack(form);
    if (!presenter || presenter->presentedViewController()) {
        // The stack already exists at this point and no one else has received it, so a refused
        // call has to delete it here.
        delete navigation;
        return nullptr;
    }
    presenter->present(navigation, true);
    return navigation;
}
} // namespace

ui::ViewController* presentNewPlaylist(UserInput::SubscribeType subscribeType, M3U::Manager& manager,
                                       ui::ViewController* presenter)
{
    return present(new NewPlaylistView(subscribeType, manager), presenter);
}

ui::ViewController* presentNewXtream(M3U::Manager& manager, ui::ViewController* presenter)
{
    return present(new NewXtreamView(manager), presenter);
}

ui::ViewController* presentNewStalker(M3U::Manager& manager, ui::ViewController* presenter)
{
    return present(new NewStalkerView(manager), presenter);
}

} // namespace SubscribeForms
