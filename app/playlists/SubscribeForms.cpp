#include "app/playlists/SubscribeForms.h"

#include "app/playlists/NewPlaylistView.h"
#include "app/playlists/NewStalkerView.h"
#include "app/playlists/NewXtreamView.h"
#include "platform/ui/navigation/NavigationController.h"

namespace SubscribeForms {

namespace {
void present(NewSourceForm* form, ui::ViewController* presenter)
{
    ui::NavigationController* navigation = NewSourceForm::inNavigationStack(form);
    presenter->present(navigation, true);
}
} // namespace

void presentNewPlaylist(UserInput::SubscribeType subscribeType, M3U::Manager& manager, ui::ViewController* presenter)
{
    present(new NewPlaylistView(subscribeType, manager), presenter);
}

void presentNewXtream(M3U::Manager& manager, ui::ViewController* presenter)
{
    present(new NewXtreamView(manager), presenter);
}

void presentNewStalker(M3U::Manager& manager, ui::ViewController* presenter)
{
    present(new NewStalkerView(manager), presenter);
}

} // namespace SubscribeForms
