#include "app/vod/FilmPlayerHandOver.h"

#include "app/player/MOVPlayerViewController.h"
#include "platform/ui/navigation/NavigationController.h"

namespace FilmPlayerHandOver {

namespace {

Opener& installed()
{
    static Opener opener;
    return opener;
}

void openFilmPlayer(std::unique_ptr<orvane::MOVPlaylistInfo> playlist, ui::ViewController* presenting)
{
    auto* player = new MOVPlayerViewController(playlist.release()); // the screen takes the playlist
    if (auto* navigation = qobject_cast<ui::NavigationController*>(presenting))
        navigation->pushViewController(player, true);
    else
        presenting->present(player, true);
}

} // namespace

ui::ViewController* presentingController()
{
    if (auto* navigation = ui::ViewController::topNavigationController())
        return navigation;
    return ui::ViewController::topMost();
}

void open(std::unique_ptr<orvane::MOVPlaylistInfo> playlist, ui::ViewController* presenting)
{
    if (!presenting || !playlist)
        return;
    if (installed())
        installed()(std::move(playlist), presenting);
    else
        openFilmPlayer(std::move(playlist), presenting);
}

void setOpener(Opener opener)
{
    installed() = std::move(opener);
}

} // namespace FilmPlayerHandOver
