/*
 * Builds the channel browser's home screen for one playlist, and recognises such a screen again by
 * its class.
 */
#include "app/playlists/PlaylistHome.h"

#include "app/browser/M3UHomeViewController.h"
#include "app/playlists/AddSourceForms.h"
#include "app/ui/M3UHomeEmptyContentView.h"

ui::ViewController* PlaylistHome::make(const M3U::Playlist& playlist, const PlaylistsServices& services)
{
    // A copy, so the empty state filled in below stays out of the caller's services.
    BrowserServices browser = services.browser;
    if (!browser.makeEmptyState) {
        // The closures keep this bare pointer, so the manager has to outlive the empty state and
        // its forms.
        M3U::Manager* manager = &services.manager;
        browser.makeEmptyState = [manager] {
            return new M3UHomeEmptyContentView([manager](SubscribePromptView::SheetType type, ui::ViewController* from) {
                return presentSubscribeForm(type, *manager, from);
            });
        };
    }
    auto* home = new M3UHomeViewController(std::move(browser));
    home->setPlaylist(playlist);
    return home;
}

bool PlaylistHome::isHome(const ui::ViewController* controller)
{
    return qobject_cast<const M3UHomeViewController*>(controller) != nullptr;
}
