#include "app/vod/FilmPlayerHandOver.h"

#include "platform/errors/Logger.h"
#include "platform/ui/navigation/NavigationController.h"

namespace FilmPlayerHandOver {

namespace {

Opener& installed()
{
    static Opener opener;
    return opener;
}

void openFilmPlayer(std::unique_ptr<orvane::MOVPlaylistInfo> playlist, ui::ViewController*)
{
    platform::Logger(QStringLiteral("vod")).info(QStringLiteral("The film player is not part of this build; %1 films not played")
                                                     .arg(playlist->movs.size()));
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
