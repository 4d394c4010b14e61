#include "app/playlists/PlaylistHome.h"

#include "platform/ui/core/ViewController.h"

#include <QLabel>
#include <QVBoxLayout>

// Until the channel browser's home screen is built, a screen that names the playlist stands in.
namespace {
class PlaylistHomeStandIn : public ui::ViewController {
public:
    explicit PlaylistHomeStandIn(const M3U::Playlist& playlist)
    {
        setTitle(playlist.title);
        auto* label = new QLabel(playlist.title, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        (new QVBoxLayout(this))->addWidget(label);
        setObjectName(QStringLiteral("PlaylistHomeStandIn"));
    }
};
} // namespace

ui::ViewController* PlaylistHome::make(const M3U::Playlist& playlist)
{
    return new PlaylistHomeStandIn(playlist);
}

bool PlaylistHome::isHome(const ui::ViewController* controller)
{
    return controller && controller->objectName() == QLatin1String("PlaylistHomeStandIn");
}
