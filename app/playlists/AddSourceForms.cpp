#include "app/playlists/AddSourceForms.h"

#include "app/playlists/SubscribeForms.h"

#include "platform/ui/core/ViewController.h"

ui::ViewController* presentSubscribeForm(SubscribePromptView::SheetType type, M3U::Manager& manager, ui::ViewController* from)
{
    if (!from || from->presentedViewController())
        return nullptr;
    switch (type) {
    case SubscribePromptView::SheetType::newPlaylistFromURL:
        SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromURL, manager, from);
        break;
    case SubscribePromptView::SheetType::newPlaylistFromFile:
        SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromFile, manager, from);
        break;
    case SubscribePromptView::SheetType::newPlaylistFromXtream:
        SubscribeForms::presentNewXtream(manager, from);
        break;
    case SubscribePromptView::SheetType::newPlaylistFromStalker:
        SubscribeForms::presentNewStalker(manager, from);
        break;
    }
    return from->presentedViewController();
}
