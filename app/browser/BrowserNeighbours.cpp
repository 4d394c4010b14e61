/*
 * Builds the screens that the channel browser opens or hosts, passing the data and services it is
 * given to the matching view. Plain widgets are wrapped in a hosting controller where the caller
 * needs a controller to present. The functions return raw pointers to new objects and keep no hold
 * on them, so ownership passes to the caller. makeFilms can return null, which its caller has to
 * check.
 */
#include "app/browser/BrowserNeighbours.h"

#include "app/browser/BrowserServices.h"
#include "app/guidescreens/EPGGuideView.h"
#include "app/guidescreens/EPGProgramsList.h"
#include "app/guidescreens/TVGInfoView.h"
#include "app/guidescreens/TVGURLCardView.h"
#include "app/model/M3UPlaylistType.h"
#include "app/player/M3UPlayerViewController.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/stb/STBClient.h"
#include "app/stb/STBPortal.h"
#include "app/vod/STBMoviesView.h"
#include "app/vod/STBSeriesView.h"
#include "app/vod/XTCMoviesView.h"
#include "app/vod/XTCSeriesView.h"
#include "app/xtream/XTCClient.h"
#include "app/xtream/XTCCredential.h"

#include "platform/ui/core/HostingController.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace BrowserNeighbours {

namespace {
// A placeholder screen: a centred line saying what will show here.
ui::ViewController* placeholderScreen(const QString& title, const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // QLabel would otherwise guess the format and could render a text holding tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Font::preferred(ui::TextStyle::Title3));
    auto* controller = new ui::HostingController(label);
    controller->setTitle(title);
    return controller;
}
} // namespace

ui::ViewController* makeChannelPlayer(M3U::PlaylistInfo& playlistInfo, M3UIndexingStore* store, const BrowserServices& services)
{
    // The playlist database goes in on its own, while the guide's database and manager travel with
    // the image loader as one group.
    return new M3UPlayerViewController(playlistInfo, store, services.playlistDatabase,
                                       {services.guideDatabase, services.guideManager, services.imageLoader});
}

QWidget* makeGuideCard(std::optional<int> index, const QUrl& tvgURL, const M3U::Playlist& playlist,
                       const QList<M3U::Channel>& channels, const GuideScreenServices& services)
{
    // The index is widened to 64 bits only when there is one, so a card without a number stays
    // without.
    return new TVGURLCardView(index ? std::optional<qint64>(*index) : std::nullopt, tvgURL, {playlist}, channels, services);
}

ui::ViewController* makeGuideScreen(const QUrl& tvgURL, const GuideScreenServices& services)
{
    // A sheet of its own: the guide paints its material over the sheet's backdrop, and is left
    // by Esc, the backdrop or the sheet's close control like every sheet.
    return new EPGGuideView(tvgURL, std::nullopt, services);
}

ui::ViewController* makeGuideInfo(const EPG::TVG& tvg, const M3U::Playlist& playlist, const GuideScreenServices& services)
{
    return ui::HostingController::transparent(new TVGInfoView(tvg, playlist, services));
}

QWidget* makeProgramsList(const EPG::Channel& channel, const GuideScreenServices& services)
{
    return new EPGProgramsList(channel, false, services);
}

// Chooses the view by the playlist's type and then by the kind. The account is read from the
// playlist first, and when that fails null is returned before any widget is built. A playlist of
// another type falls through to the null at the end.
ui::ViewController* makeFilms(const M3U::Playlist& playlist, FilmKind kind)
{
    const QString title = kind == FilmKind::movies ? QObject::tr("Movies") : QObject::tr("TV Series");
    if (playlist.type == M3U::PlaylistType::xtc) {
        const auto credential = XTC::Credential::fromPlaylist(playlist);
        if (!credential)
            return nullptr;
        // The cast gives the conditional one type: pointers to two different view classes do not
        // convert to each other, but both convert to QWidget*.
        QWidget* films = kind == FilmKind::movies ? static_cast<QWidget*>(new XTCMoviesView(XTC::Client(*credential)))
                                                  : new XTCSeriesView(XTC::Client(*credential));
        auto* controller = new ui::HostingController(films);
        controller->setTitle(title);
        return controller;
    }
    if (playlist.type == M3U::PlaylistType::stb) {
        const auto portal = STB::Portal::fromPlaylist(playlist);
        if (!portal)
            return nullptr;
        // This reference to the client ends with the function, so from then on the client lives
        // only as long as the view or another holder keeps one.
        std::shared_ptr<STB::Client> stb = STB::Client::create(*portal);
        QWidget* films = kind == FilmKind::movies ? static_cast<QWidget*>(new STBMoviesView(stb)) : new STBSeriesView(stb);
        auto* controller = new ui::HostingController(films);
        controller->setTitle(title);
        return controller;
    }
    return nullptr;
}

// Title and centred line are the same word. BrowserServices::shared hands this function out as its
// makeSettings factory.
ui::ViewController* makeSettings()
{
    return placeholderScreen(QObject::tr("Settings"), QObject::tr("Settings"));
}

// Each call makes a new label, which BrowserServices::shared offers through its makeEmptyState
// factory.
QWidget* makeEmptyState()
{
    auto* label = new QLabel(QObject::tr("No Playlists"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ui::Font::preferred(ui::TextStyle::Title2));
    return label;
}

} // namespace BrowserNeighbours
